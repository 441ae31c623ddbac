#include "console_job.h"

#include "console_arguments.h"
#include "console_progress.h"
#include "console_session.h"
#include "file_system.h"
#include "job_checks.h"
#include "job_paths.h"
#include "job_run.h"
#include "job_settings.h"
#include "job_steps_on_model.h"
#include "settings_store.h"

#include <optional>

namespace {

// The job's steps shown on the console: the job window's model with a face
// that draws a line, not a window. An interrupt cancels as 中止(Cancel) does.
class ConsoleSteps final : public JobSteps, private JobWindowView {
public:
    ConsoleSteps(const ConsoleSession& session, ConsoleProgress& progress, std::u16string movie)
        : session_(session), progress_(progress), movie_(std::move(movie)),
          model_(*this, &std::chrono::steady_clock::now)
    {
    }

    void Cancel() { model_.Cancel(); }

    void LogNote(const CString& note) override { model_.LogNote(note.str()); }
    void Delete(const DeleteCommand& command) override
    {
        if (Cancelled())
            return;
        DeleteOnModel(model_, command, [&](std::atomic<bool>& stop) { DeleteFiles(command, stop); });
    }
    int Run(const ToolCommand& command, const char16_t* step) override
    {
        return Cancelled() ? -1 : RunOnModel(model_, command, step);
    }
    Statuses RunSideBySide(const ToolCommand& side, const ToolCommand& main, const char16_t* step) override
    {
        return Cancelled() ? Statuses{-1, -1, false} : RunSideBySideOnModel(model_, side, main, step);
    }
    // A signal that came while no tool ran stops the job all the same.
    bool Cancelled() const override { return model_.Cancelled() || session_.Interrupted(); }

private:
    void ShowTitle(const std::u16string&) override {}
    void ShowCommandLines(const std::u16string&) override {}
    void ShowStep(const std::u16string&) override { progress_.Show(movie_, model_.Progress()); }
    void ShowStatus(const std::u16string&) override {}
    void ShowBar(const JobBar&) override {}
    void EnableCancel(bool) override {}
    void EnableClose() override {}
    void Hide() override {}
    void Tick(bool on) override
    {
        if (on)
            tick_.Start(kTimeTick, true, [this] { model_.Tick(); });
        else
            tick_.Stop();
    }
    void ShowOutputLater(std::chrono::milliseconds after) override
    {
        showLater_.Start(after, false, [this] { model_.ShowOutput(); });
    }
    void LogAppended(int) override {}
    void LogInserted(int, int) override {}
    void LogDropped(int) override {}
    bool LogAtEnd() const override { return true; }
    void ShowLogEnd() override {}

    const ConsoleSession& session_;
    ConsoleProgress& progress_;
    std::u16string movie_;
    ConsoleTimer tick_;
    ConsoleTimer showLater_;
    JobWindowModel model_;
};

struct Ended {
    MovieResult result;
    CString message;
    CString output;
};

Ended ConvertOne(ConsoleSession& session, ConsoleProgress& progress, const ConsoleRequest& request,
                 const JobSettings& settings, const CString& movie)
{
    if (session.Interrupted())
        return {MovieResult::Cancelled, kCancelledText, {}};
    const CString currentFolder = GetCurrentDirectory();
    // As the dialog takes a movie handed to it: behind the current folder.
    const CString moviePath = LocalPathOf(movie, currentFolder);
    if (!HoldsFolder(moviePath))
        return {MovieResult::Refused, RefusalOfPathWithoutFolder(moviePath), {}};
    PreparedJob prepared =
        PrepareJob(GetModuleFileName(), moviePath, currentFolder, request.withSound, settings, request.range);
    if (!prepared.lock)
        return {MovieResult::Refused, prepared.refusal, {}};

    ConsoleSteps steps(session, progress, movie.str());
    session.OnInterrupt([&steps] { steps.Cancel(); });
    const JobEnd end = RunJobSteps(steps, *prepared.lock, prepared.paths, request.withSound, currentFolder, settings,
                                   request.range);
    session.OnInterrupt({});
    switch (end.result) {
    case JobResult::Cancelled: return {MovieResult::Cancelled, kCancelledText, {}};
    case JobResult::Failed: return {MovieResult::Failed, end.message, {}};
    case JobResult::Converted: break;
    }
    return {MovieResult::Converted, {}, OutputPath(prepared.paths)};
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
    if (request.settingsFile) {
        settingsText = ReadSettingsFileAt(*request.settingsFile);
        if (!settingsText) {
            session.WriteError(u"Reelwright: cannot read the settings file \"" + request.settingsFile->str() + u"\"\n"
                               + ConsoleUsageText().str());
            return kUnusableCommandLine;
        }
    }
    const JobSettings settings = SettingsFromText(*settingsText);
    const ProgressForm form = request.json ? ProgressForm::Json
                              : session.ErrorIsTerminal() ? ProgressForm::Terminal
                                                          : ProgressForm::Lines;
    ConsoleProgress progress(form, [&session](const std::u16string& text) { session.WriteError(text); });

    bool allConverted = true;
    for (const CString& movie : request.movies) {
        const Ended ended = ConvertOne(session, progress, request, settings, movie);
        progress.ShowEnd(movie.str(), ended.result, ended.message.str(), ended.output.str());
        allConverted = allConverted && ended.result == MovieResult::Converted;
    }
    if (session.Interrupted())
        return kInterrupted;
    return allConverted ? kAllConverted : kSomeNotConverted;
}
