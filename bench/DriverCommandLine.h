#pragma once

// The command line of a benchmark driver: "--help" or "-h", the driver's options (each a flag or an option
// followed by its value) and its positional arguments. Anything else that starts with "-" is a mistake, so
// that a mistyped option never passes for a file name.

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qfo::bench {

struct TDriverOption {
    std::string_view Name; // "--threads"
    bool TakesValue = false;
};

struct TDriverSyntax {
    std::string_view Program;
    std::string_view Usage; // the whole usage text, ending in a line break
    std::vector<TDriverOption> Options;
    std::size_t MinArguments = 0; // positional arguments
    std::size_t MaxArguments = static_cast<std::size_t>(-1);
};

struct TDriverCommandLine {
    bool Help = false;
    std::string Error; // what is wrong with the command line; empty when nothing is
    std::map<std::string, std::vector<std::string>, std::less<>> Values; // each option's values in order
    std::set<std::string, std::less<>> Flags;
    std::vector<std::string> Arguments;

    bool Has(std::string_view flag) const { return Flags.contains(flag); }
    // The last value given to the option; none when it was not given.
    const std::string* Value(std::string_view option) const {
        const auto found = Values.find(option);
        return found == Values.end() ? nullptr : &found->second.back();
    }
};

// Reads the words after the program's name; "--help" anywhere wins over what follows it.
inline TDriverCommandLine ReadDriverCommandLine(const TDriverSyntax& syntax,
                                                const std::vector<std::string_view>& words) {
    TDriverCommandLine line;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (word == "--help" || word == "-h") {
            line.Help = true;
            return line;
        }
        if (word.size() < 2 || word[0] != '-') {
            line.Arguments.emplace_back(word);
            continue;
        }
        const TDriverOption* option = nullptr;
        for (const TDriverOption& known : syntax.Options)
            if (known.Name == word)
                option = &known;
        if (option == nullptr) {
            line.Error = "unknown option \"" + std::string(word) + "\"";
            return line;
        }
        if (!option->TakesValue)
            line.Flags.emplace(word);
        else if (i + 1 < words.size())
            line.Values[std::string(word)].emplace_back(words[++i]);
        else {
            line.Error = "\"" + std::string(word) + "\" needs a value";
            return line;
        }
    }
    if (line.Arguments.size() < syntax.MinArguments)
        line.Error = "missing arguments";
    else if (line.Arguments.size() > syntax.MaxArguments)
        line.Error = "too many arguments";
    return line;
}

// A whole number of at least `least`, written in decimal digits only.
inline std::optional<long long> ReadWholeNumber(std::string_view text, long long least) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least)
        return std::nullopt;
    return value;
}

inline TDriverCommandLine ReadDriverCommandLine(const TDriverSyntax& syntax, int argc, char** argv) {
    return ReadDriverCommandLine(syntax, std::vector<std::string_view>(argv + 1, argv + argc));
}

// Prints the mistake and the usage line to the error stream; main returns what this returns.
inline int UsageMistake(const TDriverSyntax& syntax, std::string_view why) {
    const std::string_view usageLine = syntax.Usage.substr(0, syntax.Usage.find('\n'));
    std::cerr << syntax.Program << ": " << why << "\n"
              << usageLine << "\n"
              << "\"" << syntax.Program << " --help\" tells more.\n";
    return 2;
}

// What main returns when the command line asks for the usage (printed, 0) or has a mistake (2); nothing
// when the driver goes on.
inline std::optional<int> AnswerHelpOrMistake(const TDriverSyntax& syntax, const TDriverCommandLine& line) {
    if (line.Help) {
        std::cout << syntax.Usage;
        return 0;
    }
    if (!line.Error.empty())
        return UsageMistake(syntax, line.Error);
    return std::nullopt;
}

// Tells what went wrong after the command line was read; main returns what this returns.
inline int DriverFailure(std::string_view program, std::string_view why) {
    std::cerr << program << ": " << why << "\n";
    return 1;
}

// The temporary folder, where the drivers keep their data folders. Raises std::runtime_error naming the
// setting when it cannot be used (TMPDIR names a missing folder, say).
inline std::filesystem::path DriverTemporaryFolder() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) {
        const char* setting = std::getenv("TMPDIR");
        throw std::runtime_error("the temporary folder " +
                                 (setting ? "\"" + std::string(setting) + "\" " : std::string()) +
                                 "(TMPDIR) cannot be used: " + error.message());
    }
    return folder;
}

} // namespace qfo::bench
