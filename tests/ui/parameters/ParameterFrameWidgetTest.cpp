#include "ui/parameters/ParameterFrameWidget.h"

#include "reports/DateParameter.h"
#include "reports/GroupByParameter.h"
#include "reports/ParameterFrame.h"
#include "reports/RefererParameter.h"
#include "ui/TestApplication.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

class ParameterFrameWidgetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApplication(); }
    void SetUp() override {
        frame.AddPage(std::make_unique<TGroupByParameter>());
        frame.AddPage(std::make_unique<TDateParameter>());
        frame.AddPage(std::make_unique<TRefererParameter>());
    }
    template <class Page>
    Page& PageObject(int index) {
        return static_cast<Page&>(*frame.Pages()[static_cast<std::size_t>(index)]);
    }
    // The page's body, asked of the widget as the window asks it: closed pages build theirs on demand.
    QWidget* PageWidget(const char* className) {
        for (std::size_t i = 0; i < frame.Pages().size(); ++i)
            if (frame.Pages()[i]->ClassName() == className)
                return widget->PageBody(static_cast<int>(i));
        throw std::runtime_error(std::string("no page ") + className);
    }
    // A control of the page by its name; the test stops when the page lacks it.
    template <class Control = QComboBox>
    Control* Named(const char* className, const QString& name) {
        auto* control = PageWidget(className)->findChild<Control*>(name);
        if (!control)
            throw std::runtime_error("no control " + name.toStdString() + " on " + className);
        return control;
    }
    QComboBox* Combo(const char* className, int number) {
        return Named(className, QString("ComboBox%1").arg(number));
    }

    TParameterFrame frame;
    int refreshes = 0;
    std::unique_ptr<TParameterFrameWidget> widget;
    void Make() {
        widget = std::make_unique<TParameterFrameWidget>(frame, [this] { ++refreshes; });
        widget->resize(260, 700);
        widget->show();
    }
};

TEST_F(ParameterFrameWidgetTest, ControlsShowThePageObjects) {
    auto& date = PageObject<TDateParameter>(1);
    date.FilterType = TDateParameter::TFilterType::Relative;
    date.Relative = 2;
    date.ToHour = 18;
    date.DayOfWeek = 1;
    PageObject<TRefererParameter>(2).Referer = "example.org";
    PageObject<TGroupByParameter>(0).GroupBy = "Week";
    Make();

    EXPECT_TRUE(PageWidget("TDateParameter")->findChild<QRadioButton*>("RadioButton3")->isChecked());
    EXPECT_EQ(Combo("TDateParameter", 1)->currentText(), "Last 7 days");
    EXPECT_EQ(Combo("TDateParameter", 3)->currentText(), "18"); // "To hour" ends before the hour shown
    EXPECT_EQ(Combo("TDateParameter", 4)->currentIndex(), 1);   // Sunday
    EXPECT_EQ(Named("TRefererParameter", "RefererCB")->currentText(), "example.org");
    EXPECT_EQ(Combo("TGroupByParameter", 2)->currentText(), "Week");
    EXPECT_EQ(refreshes, 0);
}

TEST_F(ParameterFrameWidgetTest, UserChangesWriteThePageAndRefresh) {
    Make();
    auto& date = PageObject<TDateParameter>(1);
    PageWidget("TDateParameter")->findChild<QRadioButton*>("RadioButton2")->click();
    EXPECT_EQ(date.FilterType, TDateParameter::TFilterType::Range);
    EXPECT_EQ(refreshes, 1);

    QComboBox* fromHour = Combo("TDateParameter", 2);
    fromHour->setCurrentIndex(5);
    emit fromHour->activated(5);
    EXPECT_EQ(date.FromHour, 5);
    EXPECT_EQ(refreshes, 2);

    // A typed referrer is written when the edit is left, and offered again among the recent values.
    QComboBox* referer = Named("TRefererParameter", "RefererCB");
    referer->lineEdit()->setText("search.example");
    emit referer->lineEdit()->editingFinished();
    EXPECT_EQ(PageObject<TRefererParameter>(2).Referer, "search.example");
    EXPECT_EQ(refreshes, 3);
    EXPECT_GE(referer->findText("search.example"), 0);
    // Leaving the edit again without a change asks for nothing.
    emit referer->lineEdit()->editingFinished();
    EXPECT_EQ(refreshes, 3);
}

TEST_F(ParameterFrameWidgetTest, DateRangeControlsServeTheirChoiceAndShiftThePeriod) {
    auto& date = PageObject<TDateParameter>(1);
    date.BeginDate = 46000;
    date.EndDate = 46006;
    Make();
    QWidget* page = PageWidget("TDateParameter");
    auto* from = page->findChild<QWidget*>("DateTimePicker1");
    QComboBox* relative = Combo("TDateParameter", 1);
    EXPECT_FALSE(from->isEnabled());
    EXPECT_FALSE(relative->isEnabled());

    page->findChild<QRadioButton*>("RadioButton2")->click();
    EXPECT_TRUE(from->isEnabled());
    EXPECT_FALSE(relative->isEnabled());
    // "Previous period" moves the week back by its own length, and the report computes again.
    page->findChild<QToolButton*>("SpeedButton1")->click();
    EXPECT_EQ(date.BeginDate, 45993);
    EXPECT_EQ(date.EndDate, 45999);
    EXPECT_EQ(refreshes, 2);

    page->findChild<QRadioButton*>("RadioButton3")->click();
    EXPECT_FALSE(from->isEnabled());
    EXPECT_TRUE(relative->isEnabled());
}

TEST_F(ParameterFrameWidgetTest, PagesOpenAsLoadedAndLockFollowsTheButton) {
    PageObject<TGroupByParameter>(0).Opened = true;
    Make();
    EXPECT_TRUE(PageWidget("TGroupByParameter")->isVisible());
    EXPECT_FALSE(PageWidget("TDateParameter")->isVisible());

    widget->findChild<QToolButton*>("TDateParameterHeader")->click();
    EXPECT_TRUE(PageWidget("TDateParameter")->isVisible());
    EXPECT_TRUE(PageObject<TDateParameter>(1).Opened);

    PageWidget("TDateParameter")->findChild<QToolButton*>("LockButton")->click();
    EXPECT_TRUE(PageObject<TDateParameter>(1).Locked);
    TParamList locked;
    frame.SaveLockedPages(locked);
    EXPECT_EQ(locked.Value("TDATEPARAMETERLOCK"), "1");

    // Loading a list without the lock key puts the button up again.
    frame.LoadParams(TParamList());
    widget->LoadFromPages();
    EXPECT_FALSE(PageWidget("TDateParameter")->findChild<QToolButton*>("LockButton")->isChecked());
}

// A page's controls are made when it first opens: there it sits between its header and the next one, on
// screen and in the Tab order, as a page made with the frame does.
TEST_F(ParameterFrameWidgetTest, APageOpenedLaterSitsUnderItsHeaderOnScreenAndInTabOrder) {
    Make();
    auto* header = widget->findChild<QToolButton*>("TDateParameterHeader");
    auto* next = widget->findChild<QToolButton*>("TRefererParameterHeader");
    header->click();
    QWidget* body = PageWidget("TDateParameter");
    body->parentWidget()->layout()->activate();
    EXPECT_TRUE(body->isVisible());
    EXPECT_EQ(body->y(), header->geometry().bottom() + 1);
    EXPECT_LT(body->geometry().bottom(), next->y());

    std::vector<QWidget*> chain;
    QWidget* reached = header->nextInFocusChain();
    for (; reached != next && reached != header; reached = reached->nextInFocusChain())
        chain.push_back(reached);
    EXPECT_EQ(reached, next);
    int stops = 0;
    for (QWidget* control : body->findChildren<QWidget*>()) {
        // A combo box's popup list is a window of its own.
        if (control->focusPolicy() == Qt::NoFocus || control->focusProxy() ||
            control->window() != widget.get())
            continue;
        ++stops;
        EXPECT_NE(std::find(chain.begin(), chain.end(), control), chain.end())
            << control->metaObject()->className() << " outside its page's Tab order";
    }
    EXPECT_GT(stops, 5);
}

} // namespace
} // namespace qfo::test
