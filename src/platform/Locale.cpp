#include "platform/Locale.h"

#include <QLocale>
#include <cctype>

namespace qfo {

std::string WithoutMonthNames(std::string format) {
    for (;;) {
        std::size_t run = 0;
        std::size_t i = 0;
        for (; i < format.size() && run < 3; ++i)
            run = std::toupper(static_cast<unsigned char>(format[i])) == 'M' ? run + 1 : 0;
        if (run < 3)
            return format;
        format.replace(i - 3, 3, "MM");
    }
}

std::string ShortDateFormat() {
    static const std::string format =
        WithoutMonthNames(QLocale::system().dateFormat(QLocale::ShortFormat).toStdString());
    return format;
}

} // namespace qfo
