#pragma once

#include "platform/Locale.h"

#include <memory>
#include <string>

namespace qfo {

// Installs a named locale for its lifetime ("C" unless told otherwise).
class TLocaleScope {
public:
    explicit TLocaleScope(const std::string& name = "C")
        : locale_(MakeLocale(name)) {
        SetLocale(locale_.get());
    }
    ~TLocaleScope() { SetLocale(nullptr); }
    TLocaleScope(const TLocaleScope&) = delete;
    TLocaleScope& operator=(const TLocaleScope&) = delete;

private:
    std::unique_ptr<TLocale> locale_;
};

} // namespace qfo
