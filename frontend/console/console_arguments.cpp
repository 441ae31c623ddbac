/*
 * Turns the argument list of a console run into a ConsoleRequest or one error text.
 * AsksForConsoleJob is a quick scan for --convert; ConsoleRequestOf walks the list once, left to
 * right, and stops at the first argument it cannot use. ValueOf moves that walk's index when it
 * takes a value from the next argument, so the loop does not read the value again as a movie.
 */
#include "console_arguments.h"

namespace {

constexpr char16_t kConvert[] = u"--convert";
constexpr char16_t kEndOfOptions[] = u"--";

bool IsOption(const CString& argument)
{
    // A lone "-" counts as an option and ends as an unknown one; an empty argument does not and is
    // kept as a movie.
    return !argument.IsEmpty() && argument[0] == u'-';
}

// "--start" or "--start=T": the value, taken from the next argument where
// not given with '='. Advances at past what it used.
std::optional<CString> ValueOf(const std::vector<CString>& arguments, std::size_t& at, const CString& name)
{
    const CString& argument = arguments[at];
    // With name "--start", "--start=90" matches on its first 8 characters and Mid(8) leaves "90".
    // "--start=" gives an empty value, not a missing one.
    if (argument.GetLength() > name.GetLength() && argument.Left(name.GetLength() + 1) == name + u"=")
        return argument.Mid(name.GetLength() + 1);
    if (at + 1 >= arguments.size())
        return std::nullopt;
    // The next argument is taken whatever it looks like: "--start --json" gives "--json" as the
    // value.
    return arguments[++at];
}

bool Names(const CString& argument, const CString& name)
{
    // The '=' is part of the comparison, so "--starts=5" is not taken for "--start".
    return argument == name || (argument.GetLength() > name.GetLength() && argument.Left(name.GetLength() + 1) == name + u"=");
}

}  // namespace

bool AsksForConsoleJob(const std::vector<CString>& arguments)
{
    for (const CString& argument : arguments) {
        if (argument == kEndOfOptions)
            return false;
        if (argument == kConvert)
            return true;
    }
    return false;
}

ConsoleArguments ConsoleRequestOf(const std::vector<CString>& arguments)
{
    ConsoleRequest request;
    bool optionsEnded = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const CString& argument = arguments[at];
        // optionsEnded is tested first, so that after "--" a name beginning with '-' can still be
        // a movie.
        if (optionsEnded || !IsOption(argument)) {
            request.movies.push_back(argument);
            continue;
        }
        // --convert has an empty branch below: it has done its work in AsksForConsoleJob, and
        // without the branch it would be refused as unknown.
        if (argument == kEndOfOptions) {
            optionsEnded = true;
        } else if (argument == kConvert) {
        } else if (argument == u"--json") {
            request.json = true;
        } else if (argument == u"--no-sound") {
            request.withSound = false;
        } else if (Names(argument, u"--start") || Names(argument, u"--length")) {
            const bool start = Names(argument, u"--start");
            const CString name = start ? u"--start" : u"--length";
            const auto value = ValueOf(arguments, at, name);
            if (!value)
                return {std::nullopt, name + u" needs a time"};
            const auto time = TimeOfText(value->str());
            if (!time)
                return {std::nullopt, u"Not a time for " + name + u": \"" + *value + u"\""};
            // A start of 0 is the movie's beginning and passes; a length of 0 would leave nothing
            // to convert.
            if (!start && time->count() == 0)
                return {std::nullopt, u"--length must be longer than 0"};
            (start ? request.range.start : request.range.length) = *time;
        } else if (Names(argument, u"--settings")) {
            const auto value = ValueOf(arguments, at, u"--settings");
            if (!value || value->IsEmpty())
                return {std::nullopt, u"--settings needs a file"};
            request.settingsFile = *value;
        } else {
            return {std::nullopt, u"Unknown option: \"" + argument + u"\""};
        }
    }
    // Checked after the loop, so an unusable option is reported before a missing movie.
    if (request.movies.empty())
        return {std::nullopt, u"No movie given"};
    return {request, {}};
}

CString ConsoleUsageText()
{
    return u"Usage: Reelwright --convert [--json] [--no-sound] [--start T] [--length T] [--settings FILE] MOVIE...\n"
           u"Converts each movie into a .mox file beside it, one after another, with the saved settings.\n"
           u"  --json          progress on standard error as one JSON object a line\n"
           u"  --no-sound      frames only, as without \"With sound\"\n"
           u"  --start T       begin at T: seconds (90, 1.5) or [h:]mm:ss[.fff]\n"
           u"  --length T      convert T of the movie\n"
           u"  --settings FILE the settings of FILE, not the saved ones\n"
           u"Exit status: 0 when every movie converted, 1 when any did not, 2 for a command line it cannot use,\n"
           u"130 when interrupted.\n";
}
