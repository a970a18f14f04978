#include "platform/Locale.h"

#include <QDate>
#include <QLocale>
#include <cctype>

namespace qfo {
namespace {

class TQtLocale final : public TLocale {
public:
    explicit TQtLocale(const QLocale& locale)
        : locale_(locale)
        , decimalSeparator_(locale.decimalPoint().toStdString())
        , shortDateFormat_(QString::fromStdString(
              WithoutMonthNames(locale.dateFormat(QLocale::ShortFormat).toStdString()))) {}

    std::string DecimalSeparator() const override { return decimalSeparator_; }
    std::string ShortDayName(int dayOfWeek) const override {
        // Qt counts from Monday = 1 to Sunday = 7.
        const int qtDay = dayOfWeek == 1 ? 7 : dayOfWeek - 1;
        return locale_.dayName(qtDay, QLocale::ShortFormat).toStdString();
    }
    std::string FormatShortDate(TDateTime date) const override {
        const DateParts parts = DecodeDate(date);
        return locale_.toString(QDate(parts.year, parts.month, parts.day), shortDateFormat_).toStdString();
    }

    bool TryParseShortDate(std::string_view text, TDateTime& date) const override {
        QDate parsed = locale_.toDate(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                                      shortDateFormat_);
        if (!parsed.isValid())
            return false;
        if (!shortDateFormat_.contains(QStringLiteral("yyyy"), Qt::CaseInsensitive))
            parsed = parsed.addYears(TwoDigitYearShift(parsed.year()));
        return TryEncodeDate(parsed.year(), parsed.month(), parsed.day(), date);
    }

private:
    // Qt reads "yy" as a year of the 1900s; the year meant is the one with those last two digits that lies
    // at most 50 years before the current one and less than 50 after it.
    static int TwoDigitYearShift(int year) {
        const int current = DecodeDate(Now()).year;
        int shifted = current - current % 100 + year % 100;
        if (shifted <= current - 50)
            shifted += 100;
        else if (shifted > current + 50)
            shifted -= 100;
        return shifted - year;
    }

    QLocale locale_;
    std::string decimalSeparator_;
    QString shortDateFormat_;
};

const TLocale& SystemLocale() {
    static const std::unique_ptr<TLocale> system = MakeLocale("");
    return *system;
}

const TLocale* current = nullptr;

} // namespace

std::unique_ptr<TLocale> MakeLocale(const std::string& name) {
    return std::make_unique<TQtLocale>(name.empty() ? QLocale::system()
                                                    : QLocale(QString::fromStdString(name)));
}

const TLocale& Locale() {
    return current ? *current : SystemLocale();
}

void SetLocale(const TLocale* locale) {
    current = locale;
}

std::string ShortDateFormat() {
    static const std::string format =
        WithoutMonthNames(QLocale::system().dateFormat(QLocale::ShortFormat).toStdString());
    return format;
}

std::string WithoutMonthNames(std::string_view format) {
    std::string result(format);
    while (true) {
        std::size_t run = 0;
        std::size_t at = 0;
        for (; at < result.size() && run < 3; ++at)
            run = std::toupper(static_cast<unsigned char>(result[at])) == 'M' ? run + 1 : 0;
        if (run < 3)
            return result;
        result.replace(at - 3, 3, "MM");
    }
}

} // namespace qfo
