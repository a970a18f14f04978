/*
 * Installs the build tree with cmake into a fresh prefix and checks the result from outside. The
 * desktop, metainfo and MIME files must pass their validators and name files that exist, the
 * programs and shipped data must land under the prefix while developer tools stay out, and the
 * installed programs must run from a read-only prefix. TInstalledTree owns each install. RunToEnd
 * runs the installer, the validators and qfo-load and returns their merged output. SetWritable and
 * Snapshot let a test freeze the prefix and then show that nothing under it changed.
 */
#include "support/ProgramProcess.h"
#include "support/StateWait.h"
#include "support/TempFolder.h"

#include <QProcess>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace qfo::test {
namespace {

namespace fs = std::filesystem;

// The base name shared by the installed desktop entry, metainfo and MIME package files below.
constexpr const char* AppId = "example.marrowby.QuarryFenOrbit";

QString Text(const fs::path& path) {
    return QString::fromStdString(path.string());
}

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The outcome of a child process. Output holds its stdout and stderr merged, or a note when it
// could not start.
struct TRun {
    int ExitCode = -1; // -1 when the program did not start or did not end normally
    std::string Output;
};

TRun RunToEnd(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Merging the channels keeps a checker's messages, whichever stream it uses, in one text for
    // the failure report.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(StateWaitMilliseconds))
        return {-1, program.toStdString() + " did not start"};
    process.waitForFinished(StateWaitMilliseconds);
    // A crash counts as -1, so it can never pass for the 0 that a test expects.
    const int exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {exitCode, process.readAll().toStdString()};
}

// Adds or removes write access for owner, group and others on the root and on everything beneath
// it. Symlinks are skipped because fs::permissions follows a link to its target, which may lie
// outside the tree.
void SetWritable(const fs::path& root, bool writable) {
    constexpr auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto options = writable ? fs::perm_options::add : fs::perm_options::remove;
    fs::permissions(root, write, options);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_symlink())
            fs::permissions(entry.path(), write, options);
}

// Every file under the folder with its size and time of change: a program that wrote there changes it.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Snapshot(const fs::path& root) {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
    // Keys are paths relative to the root, so two snapshots of the same tree line up entry by
    // entry. Directories count as size 0 but keep their change time.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        files[fs::relative(entry.path(), root).string()] = {entry.is_regular_file() ? entry.file_size() : 0,
                                                            entry.last_write_time()};
    return files;
}

// A fresh install of the build tree into a prefix whose path has blanks, as a user's own folder may;
// read-only once installed, as a system folder is.
class TInstalledTree {
public:
    // Runs cmake --install and throws with the installer's output when it fails, so a test never
    // works on a half-made tree. prefix_ is declared after folder_ because its initializer reads
    // folder_.Path().
    TInstalledTree()
        : prefix_(folder_.Path() / "install prefix with blanks") {
        const TRun install = RunToEnd(QFO_CMAKE, {"--install", QFO_BUILD_TREE, "--prefix", Text(prefix_)});
        if (install.ExitCode != 0)
            throw std::runtime_error("the install failed:\n" + install.Output);
    }
    // Gives write access back before folder_ is destroyed, so a tree made read-only can still be
    // removed with its temporary folder.
    ~TInstalledTree() { SetWritable(prefix_, true); }
    TInstalledTree(const TInstalledTree&) = delete;
    TInstalledTree& operator=(const TInstalledTree&) = delete;

    // Lets tests write tree / "bin/qfo-load" for a path under the prefix.
    fs::path operator/(std::string_view relative) const { return prefix_ / relative; }
    const fs::path& Prefix() const { return prefix_; }
    void MakeReadOnly() const { SetWritable(prefix_, false); }

private:
    TTempFolder folder_;
    fs::path prefix_;
};

const std::string Desktop = std::string("share/applications/") + AppId + ".desktop";
const std::string MetaInfo = std::string("share/metainfo/") + AppId + ".metainfo.xml";
const std::string MimeInfo = std::string("share/mime/packages/") + AppId + ".xml";
const std::string Shipped = "share/quarry-fen-orbit/";
const std::string Sample = Shipped + "Example/Vara.qfo";

TEST(Install, DesktopFilesPassTheirCheckers) {
    const TInstalledTree tree;
    const struct {
        const char* checker;
        QStringList options;
        std::string file;
    } cases[] = {
        {"desktop-file-validate", {}, Desktop},
        {"appstreamcli", {"validate", "--no-net"}, MetaInfo},
        {"xmllint", {"--noout"}, MimeInfo},
    };
    for (const auto& c : cases) {
        // Each checker gets its own options, then the installed file. A non-zero exit or a failure
        // to start fails the case, and the checker's output is shown.
        const TRun check = RunToEnd(c.checker, QStringList(c.options) << Text(tree / c.file));
        EXPECT_EQ(check.ExitCode, 0) << c.checker << " " << c.file << ":\n" << check.Output;
    }
}

// "Key=value" lines of the desktop entry.
std::map<std::string, std::string> DesktopKeys(const fs::path& file) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(ReadAll(file));
    // Lines without '=', such as the group header, are skipped. A key seen twice keeps its last
    // value, and a value keeps any further '='.
    for (std::string line; std::getline(lines, line);)
        if (const auto equals = line.find('='); equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    return keys;
}

TEST(Install, DesktopFilesNameWhatIsInstalled) {
    const TInstalledTree tree;
    auto keys = DesktopKeys(tree / Desktop);
    // The program is the first word of Exec: for example, "prog %f" gives "prog". It must exist
    // under bin.
    const std::string program = keys["Exec"].substr(0, keys["Exec"].find(' '));
    const std::string icon = keys["Icon"];
    std::string mimeType = keys["MimeType"];
    // MimeType ends with ';'. That one trailing ';' is dropped, turning "a/b;" into "a/b", so the
    // type can be matched in the MIME and metainfo files.
    ASSERT_TRUE(mimeType.ends_with(';'));
    mimeType.pop_back();
    EXPECT_TRUE(fs::is_regular_file(tree / ("bin/" + program))) << program;
    EXPECT_TRUE(fs::is_regular_file(tree / ("share/icons/hicolor/scalable/apps/" + icon + ".svg"))) << icon;
    // The icon must exist as a scalable SVG and as a PNG at each of these sizes.
    for (const char* size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
        EXPECT_TRUE(fs::is_regular_file(
            tree / ("share/icons/hicolor/" + std::string(size) + "/apps/" + icon + ".png")))
            << size;
    const std::string mime = ReadAll(tree / MimeInfo);
    EXPECT_NE(mime.find("type=\"" + mimeType + "\""), std::string::npos) << mimeType;
    EXPECT_NE(mime.find("<glob pattern=\"*.qfo\"/>"), std::string::npos);
    const std::string metaInfo = ReadAll(tree / MetaInfo);
    // The metainfo's launchable must name the desktop file by its bare file name.
    EXPECT_NE(metaInfo.find(">" + fs::path(Desktop).filename().string() + "</launchable>"),
              std::string::npos);
    EXPECT_NE(metaInfo.find("<mediatype>" + mimeType + "</mediatype>"), std::string::npos);
}

TEST(Install, ProgramsAndDataLandWhereTheProgramLooksForThem) {
    const TInstalledTree tree;
    const struct {
        std::string path;
        bool installed;
    } cases[] = {
        {"bin/quarry-fen-orbit", true},
        {"bin/qfo-load", true},
        {"bin/qfo-report", true},
        {Shipped + "ip2city.dat", true},
        {Shipped + "countries.dat", true},
        {Shipped + "SpiderDomains.dat", true},
        {Sample, true},
        {Shipped + "Example/vara_log.zip", true},
        // Tools of the developers and pictures compiled into the program stay in the build tree.
        {"bin/qfo-screens", false},
        {"bin/qfo-gen-bench-log", false},
        {"bin/qfo-ip2city", false},
        {"bin/qfo-tests-install", false},
        {Shipped + "icons", false},
        {Shipped + "desktop", false},
    };
    // The check uses exists rather than is_regular_file, so the two folders listed as not
    // installed are caught too.
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(tree / c.path), c.installed) << c.path;
}

// The installed program and tools, with no build tree to fall back on: they find the data beside them.
class InstalledProgramTest : public ProgramProcessTest {
protected:
    // Each test gets a fresh install, made when the fixture is built and removed with it.
    TInstalledTree tree;
};

TEST_F(InstalledProgramTest, OpensTheInstalledSampleFromAReadOnlyPrefix) {
    // The prefix is made read-only, as a system prefix would be. The snapshot taken after that is
    // the state the program must leave unchanged.
    tree.MakeReadOnly();
    const auto before = Snapshot(tree.Prefix());
    // The sample's log folder is relative to the shipped data folder.
    QProcess* program =
        StartProgram(Text(tree / "bin/quarry-fen-orbit"), {Text(tree / Sample)}, Text(tree / Shipped));
    ShowWindowThenTerminate(*program);
    // The sample opened from the command line is recorded as the first recent project.
    EXPECT_EQ(FirstRecentProject(), (tree / Sample).string());
    // The reference data came from the install.
    EXPECT_EQ(fs::file_size(home / "data/Quarry Fen Orbit/Common/ip2city.dat"),
              fs::file_size(tree / (Shipped + "ip2city.dat")));
    // Any entry added, removed, resized or touched under the prefix makes the two maps differ.
    EXPECT_EQ(Snapshot(tree.Prefix()), before) << "the program wrote into its install folder";
}

TEST_F(InstalledProgramTest, AMissingOrDamagedDataFileStopsTheLoadWithItsMessage) {
    const struct {
        const char* file;
        bool remove; // else cut short
        const char* message;
    } cases[] = {
        {"ip2city.dat", true, "Error reading necessary files"},
        {"countries.dat", true, "Error reading necessary files"},
        {"ip2city.dat", false, "is corrupted"},
    };
    // Each case installs its own tree, since the previous case removed or cut one of its files.
    for (const auto& c : cases) {
        const TInstalledTree broken;
        const fs::path file = broken / (Shipped + c.file);
        if (c.remove)
            fs::remove(file);
        else
            fs::resize_file(file, 7);
        // Each case passes its own fresh folder with --data-dir, so one case's data cannot reach
        // the next.
        TTempFolder data;
        const TRun load =
            RunToEnd(Text(broken / "bin/qfo-load"), {"--data-dir", Text(data.Path()), Text(broken / Sample)});
        // Exit code 1 plus the message and the file's name in the output: the load stops and names
        // the file at fault.
        EXPECT_EQ(load.ExitCode, 1) << c.file << ":\n" << load.Output;
        EXPECT_NE(load.Output.find(c.message), std::string::npos) << load.Output;
        EXPECT_NE(load.Output.find(c.file), std::string::npos) << load.Output;
    }
}

} // namespace
} // namespace qfo::test
