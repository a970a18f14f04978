#pragma once

#include "platform/Prompter.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qfo {

// A reference file that could not be read at start-up: the file and the reader's message.
class EReferenceDataError : public std::runtime_error {
public:
    EReferenceDataError(std::string fileName, const std::string& message)
        : std::runtime_error(message)
        , FileName(std::move(fileName)) {}
    std::string FileName;
};

// Reads the reverse-DNS cache and the reference data of the common data folder into the program's lists, in
// the start-up order; each step's text goes to onStep first. Raises EReferenceDataError for the first file
// that fails; a missing or damaged file that the lists can do without is told to the prompter.
void LoadReferenceData(TPrompter& prompter,
                       const std::function<void(std::string_view stepText)>& onStep = {});

// The message shown before the program ends because a reference file could not be read.
std::string ReferenceDataErrorText(const EReferenceDataError& error);

} // namespace qfo
