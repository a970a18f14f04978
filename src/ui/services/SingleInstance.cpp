#include "ui/services/SingleInstance.h"

#include "platform/DataFolders.h"

#include <QLockFile>
#include <QStandardPaths>

namespace qfo {
namespace {

std::string DefaultLockFileName() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return GetTempFolder() + "quarry-fen-orbit.lock";
    return folder.toStdString() + "/quarry-fen-orbit.lock";
}

} // namespace

TSingleInstance::TSingleInstance()
    : TSingleInstance(DefaultLockFileName()) {}

TSingleInstance::TSingleInstance(const std::string& lockFileName)
    : lock_(std::make_unique<QLockFile>(QString::fromStdString(lockFileName))) {
    // A lock left by a program that died is taken over (QLockFile checks the holder's process).
    lock_->setStaleLockTime(0);
    acquired_ = lock_->tryLock(0);
}

TSingleInstance::~TSingleInstance() = default;

} // namespace qfo
