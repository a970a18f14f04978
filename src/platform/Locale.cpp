/*
 * Adapts Qt's QLocale to the TLocale interface used for texts shown to the user, and keeps a
 * process-wide current locale that falls back to a system one made on first use. TQtLocale fixes
 * its separators and formats when built. The short date format has month names turned into
 * numbers, so FormatShortDate and TryParseShortDate share one numeric format, and the long time
 * format loses its zone letter. Day numbers arrive Sunday-first and are mapped to Qt's
 * Monday-first counting.
 */
#include "platform/Locale.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cctype>

namespace qfo {
namespace {

class TQtLocale final : public TLocale {
public:
    explicit TQtLocale(const QLocale& locale)
        : locale_(locale)
        , decimalSeparator_(locale.decimalPoint().toStdString())
        , thousandSeparator_(locale.groupSeparator().toStdString())
        , shortDateFormat_(QString::fromStdString(
              WithoutMonthNames(locale.dateFormat(QLocale::ShortFormat).toStdString())))
        , longTimeFormat_(WithoutTimeZone(locale.timeFormat(QLocale::LongFormat))) {}

    std::string DecimalSeparator() const override { return decimalSeparator_; }
    std::string ThousandSeparator() const override { return thousandSeparator_; }
    std::string ShortDayName(int dayOfWeek) const override {
        return locale_.dayName(QtDay(dayOfWeek), QLocale::ShortFormat).toStdString();
    }
    std::string LongDayName(int dayOfWeek) const override {
        return locale_.dayName(QtDay(dayOfWeek), QLocale::LongFormat).toStdString();
    }
    std::string LongMonthName(int month) const override {
        return locale_.monthName(month, QLocale::LongFormat).toStdString();
    }
    std::string FormatShortDate(TDateTime date) const override {
        return locale_.toString(ToQDate(date), shortDateFormat_).toStdString();
    }
    std::string FormatLongDate(TDateTime date) const override {
        return locale_.toString(ToQDate(date), QLocale::LongFormat).toStdString();
    }
    std::string FormatLongTime(TDateTime time) const override {
        const TimeParts parts = DecodeTime(time);
        return locale_.toString(QTime(parts.hour, parts.minute, parts.second), longTimeFormat_).toStdString();
    }

    bool TryParseShortDate(std::string_view text, TDateTime& date) const override {
        QDate parsed = locale_.toDate(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                                      shortDateFormat_);
        if (!parsed.isValid())
            return false;
        // A format without "yyyy" carries a two-digit year, which Qt places in the 1900s, so the
        // year is moved near the current one.
        if (!shortDateFormat_.contains(QStringLiteral("yyyy"), Qt::CaseInsensitive))
            parsed = parsed.addYears(TwoDigitYearShift(parsed.year()));
        return TryEncodeDate(parsed.year(), parsed.month(), parsed.day(), date);
    }

private:
    // Qt counts from Monday = 1 to Sunday = 7.
    static int QtDay(int dayOfWeek) { return dayOfWeek == 1 ? 7 : dayOfWeek - 1; }
    static QDate ToQDate(TDateTime date) {
        const DateParts parts = DecodeDate(date);
        return QDate(parts.year, parts.month, parts.day);
    }
    // Times shown are local times of the log, so the zone Qt's long format adds ("t") says nothing.
    static QString WithoutTimeZone(QString format) {
        // trimmed drops the space left where the zone letter stood, e.g. "HH:mm:ss t" becomes
        // "HH:mm:ss".
        format.remove(QLatin1Char('t'));
        return format.trimmed();
    }

    // Qt reads "yy" as a year of the 1900s; the year meant is the one with those last two digits that lies
    // at most 50 years before the current one and less than 50 after it.
    static int TwoDigitYearShift(int year) {
        const int current = DecodeDate(Now()).year;
        // With current 2024, a parsed 1923 gives 2000 + 23 = 2023, inside the window, so the shift
        // is +100. A parsed 1990 gives 2090, more than 50 after 2024, so it goes back to 1990 and
        // the shift is 0.
        int shifted = current - current % 100 + year % 100;
        if (shifted <= current - 50)
            shifted += 100;
        else if (shifted > current + 50)
            shifted -= 100;
        return shifted - year;
    }

    QLocale locale_;
    std::string decimalSeparator_;
    std::string thousandSeparator_;
    QString shortDateFormat_;
    QString longTimeFormat_;
};

const TLocale& SystemLocale() {
    // Kept for the life of the process; Locale() answers with it whenever no locale is installed.
    static const std::unique_ptr<TLocale> system = MakeLocale("");
    return *system;
}

// Set by SetLocale and not owned; the locale must outlive its use through Locale().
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
        // Stops just past the first run of three M letters in any case, so at - 3 is where the run
        // starts.
        for (; at < result.size() && run < 3; ++at)
            run = std::toupper(static_cast<unsigned char>(result[at])) == 'M' ? run + 1 : 0;
        if (run < 3)
            return result;
        // "MMMM" becomes "MMM" after one pass and "MM" after the next, e.g. "dd MMMM yyyy" ends as
        // "dd MM yyyy"; a lowercase "mmm" also becomes "MM".
        result.replace(at - 3, 3, "MM");
    }
}

} // namespace qfo
