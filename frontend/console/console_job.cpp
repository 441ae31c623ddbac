/*
 * Runs the movies of one command line in order and turns their ends into an exit status.
 * RunConsoleJobs opens the session first, because even a parse error is written through it, then
 * settles one set of settings for all movies and calls ConvertOne for each. Progress flows from
 * the steps to ConsoleProgress and on to the session's standard error. An interrupt arrives two
 * ways: as an action that cancels the running steps, and as a flag that is asked between movies.
 */
#include "console_job.h"

#include "console_arguments.h"
#include "console_progress.h"
#include "console_session.h"
#include "file_system.h"
#include "job_checks.h"
#include "job_paths.h"
#include "job_run.h"
#include "job_settings.h"
#include "movie_job.h"
#include "settings_store.h"

#include <optional>

namespace {

// The console's timers for the steps' model.
class ConsoleStepTimer final : public StepTimer {
public:
    void Start(std::chrono::milliseconds after, bool repeating, std::function<void()> action) override
    {
        timer_.Start(after, repeating, std::move(action));
    }
    void Stop() override { timer_.Stop(); }

private:
    // On Linux this is a QTimer, which needs the session's QCoreApplication, so the steps must be
    // built while a session exists.
    ConsoleTimer timer_;
};

// The job's steps shown on the console: the job window's model drawn as a
// line, not a window. An interrupt cancels as 中止(Cancel) does, and one
// that came while no tool ran stops the job all the same.
MovieEnd ConvertOne(ConsoleSession& session, ConsoleProgress& progress, const ConsoleRequest& request,
                    const JobSettings& settings, const CString& movie)
{
    // After an interrupt the remaining movies still pass through here, so each is reported as
    // cancelled without being started.
    if (session.Interrupted())
        return {MovieResult::Cancelled, kCancelledText, {}};
    return ConvertMovie(movie, request.withSound, settings, request.range,
                        [&](PreparedJob& prepared, const CString& currentFolder) {
                            // The callback needs steps, which does not exist until its constructor
                            // returns; shown stands in for it and is null until then.
                            ProgressSteps* shown = nullptr;
                            ProgressSteps steps([&] { progress.Show(movie.str(), shown->Progress()); },
                                                std::make_unique<ConsoleStepTimer>(),
                                                std::make_unique<ConsoleStepTimer>(),
                                                [&session] { return session.Interrupted(); });
                            shown = &steps;
                            session.OnInterrupt([&steps] { steps.Cancel(); });
                            const JobEnd end = RunJobSteps(steps, *prepared.lock, prepared.paths, request.withSound,
                                                           currentFolder, settings, request.range);
                            // The action refers to steps, which ends with this callback; left in
                            // place, a later interrupt would call into a destroyed object.
                            session.OnInterrupt({});
                            return end;
                        });
}

}  // namespace

int RunConsoleJobs(int argc, char** argv, const std::vector<CString>& arguments)
{
    ConsoleSession session(argc, argv);
    const ConsoleArguments parsed = ConsoleRequestOf(arguments);
    if (!parsed.request) {
        session.WriteError(u"Reelwright: " + parsed.error.str() + u"\n" + ConsoleUsageText().str());
        return kUnusableCommandLine;
    }
    const ConsoleRequest& request = *parsed.request;
    std::optional<std::string> settingsText = ReadSettingsFile();
    // The named file replaces the saved text whole. If it cannot be read, the run ends before any
    // movie starts and does not fall back to the saved settings.
    if (request.settingsFile) {
        settingsText = ReadSettingsFileAt(*request.settingsFile);
        if (!settingsText) {
            session.WriteError(u"Reelwright: cannot read the settings file \"" + request.settingsFile->str() + u"\"\n"
                               + ConsoleUsageText().str());
            return kUnusableCommandLine;
        }
    }
    const JobSettings settings = SettingsFromText(*settingsText);
    // --json wins even on a terminal.
    const ProgressForm form = request.json ? ProgressForm::Json
                              : session.ErrorIsTerminal() ? ProgressForm::Terminal
                                                          : ProgressForm::Lines;
    ConsoleProgress progress(form, [&session](const std::u16string& text) { session.WriteError(text); });

    bool allConverted = true;
    for (const CString& movie : request.movies) {
        const MovieEnd ended = ConvertOne(session, progress, request, settings, movie);
        progress.ShowEnd(movie.str(), ended.result, ended.message.str(), ended.output.str());
        // One failure does not stop the loop: converted, failed, converted still runs all three
        // and returns 1.
        allConverted = allConverted && ended.result == MovieResult::Converted;
    }
    // Asked before the tally, so an interrupt gives 130 even if the last movie had already
    // converted.
    if (session.Interrupted())
        return kInterrupted;
    return allConverted ? kAllConverted : kSomeNotConverted;
}
