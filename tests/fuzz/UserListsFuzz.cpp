// Feeds arbitrary bytes to the readers of the per-user lists: "bookmarks.dat", "goal.dat" and the column
// widths. They must keep what they could read and never crash, hang or allocate beyond the input. The first
// byte picks the reader.
#include "ScratchFile.h"
#include "model/BookmarkList.h"
#include "model/ColumnWidths.h"
#include "model/QFOFile.h"
#include "reports/GoalFile.h"
#include "reports/Goals.h"
#include "support/RecordingPrompter.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Warnings of damaged files are kept from the console.
    qfo::test::RecordingPrompter prompter;
    switch (data[0] % 3) {
    case 0: {
        qfo::TQFOFile project;
        qfo::TBookmarkList bookmarks;
        try {
            bookmarks.Load(qfo::fuzz::WriteScratch("bookmarks.dat", input).string(), project);
        } catch (const std::runtime_error&) {
        }
        bookmarks.SortByName();
        break;
    }
    case 1: {
        std::vector<std::unique_ptr<qfo::TGoalItem>> goals;
        qfo::ReadGoalFile(input, goals);
        break;
    }
    default: {
        qfo::TColumnWidths widths;
        widths.Load(qfo::fuzz::WriteScratch("ColWidths.ini", input), prompter);
        widths.GetColumnWidth("Report.Column0", 80);
        break;
    }
    }
    return 0;
}
