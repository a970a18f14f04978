#include "ui/dialogs/ParseProblemsWindow.h"

#include "loading/parsing/ParseErrorList.h"
#include "ui/TestApplication.h"

#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

class ParseProblemsWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApplication(); }
    static QString Cell(const TParseProblemsWindow& window, int row, int column) {
        const QAbstractItemModel* model = window.List()->model();
        return model->data(model->index(row, column)).toString();
    }
    TParseErrorList list;
    std::vector<std::string> sent;
    std::function<void(const std::string&)> Send() {
        return [this](const std::string& body) { sent.push_back(body); };
    }
};

TEST_F(ParseProblemsWindowTest, ListsEveryKeptProblemAndSendsThem) {
    list.AddError("Bad date", "1.2.3.4 - - [xx] \"GET / HTTP/1.0\" 200 5");
    list.AddError("Bad line", "\xff\xfe not text");
    TParseProblemsWindow window(list, Send());
    ASSERT_EQ(window.List()->model()->rowCount(), 2);
    EXPECT_EQ(Cell(window, 0, 0), "Bad date");
    EXPECT_EQ(Cell(window, 1, 0), "Bad line");
    // Bytes that are not text show as replacement characters.
    EXPECT_TRUE(Cell(window, 1, 1).contains(QChar(0xFFFD)));

    window.findChild<QPushButton*>("btnSend")->click();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], ParseProblemsMailBody(list));
}

TEST_F(ParseProblemsWindowTest, CountsTheProblemsNotKept) {
    for (std::size_t i = 0; i < TParseErrorList::MaxKept + 3; ++i)
        list.AddError("Bad", "line");
    TParseProblemsWindow window(list, Send());
    const int rows = window.List()->model()->rowCount();
    ASSERT_EQ(rows, static_cast<int>(TParseErrorList::MaxKept) + 1);
    EXPECT_EQ(Cell(window, rows - 1, 0).toStdString(), NotKeptProblemsText(3));
}

TEST_F(ParseProblemsWindowTest, NothingToSendWithoutProblems) {
    TParseProblemsWindow window(list, Send());
    EXPECT_EQ(window.List()->model()->rowCount(), 0);
    EXPECT_FALSE(window.findChild<QPushButton*>("btnSend")->isEnabled());
}

} // namespace
} // namespace qfo::test
