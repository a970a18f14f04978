#include "model/LogItem.h"

#include "model/QuarryModel.h"
#include "model/Session.h"

#include <algorithm>

namespace qfo {

TSessionItem* TLogItem::GetSession() const {
    return !CurrentModel || CurrentModel->IsTimedMode() ? TimedSession : ClientSession;
}

TDateTime TLogItem::GetTimeInSession() const {
    const TSessionItem* session = GetSession();
    return session ? Time - session->StartTime : 0;
}

const TIPAddress& TLogItem::GetIP() const {
    static const TIPAddress none;
    return TimedSession ? TimedSession->GetIP() : none;
}

TCsUriStemItem* TLogItem::GetTagPath() const {
    if (!CurrentModel)
        return nullptr;
    const auto found = CurrentModel->TagPaths.find(this);
    return found == CurrentModel->TagPaths.end() ? nullptr : found->second;
}

void TLogItem::SetTagPath(TCsUriStemItem* stem) const {
    if (!CurrentModel)
        return;
    if (stem)
        CurrentModel->TagPaths[this] = stem;
    else
        CurrentModel->TagPaths.erase(this);
}

std::uint64_t TLogItem::GetLargeBytes() const {
    if (!CurrentModel)
        return Bytes;
    const auto found = CurrentModel->LargeByteCounts.find(this);
    return found == CurrentModel->LargeByteCounts.end() ? Bytes : found->second;
}

void TLogItem::SetLargeBytes(std::uint64_t bytes) {
    if (!CurrentModel) {
        Bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, LargeBytes));
        return;
    }
    if (bytes < LargeBytes) {
        CurrentModel->LargeByteCounts.erase(this);
        Bytes = static_cast<std::uint32_t>(bytes);
        return;
    }
    Bytes = LargeBytes;
    CurrentModel->LargeByteCounts[this] = bytes;
}

} // namespace qfo
