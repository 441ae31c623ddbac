// The program's entry point: Reelwright --convert runs its jobs on the
// console, with no window and no display; anything else opens the dialog
// through the layer's entry, as WinMain is the framework's.
#include "app.h"
#include "console_arguments.h"
#include "console_job.h"
#include "file_system.h"

#ifdef _WIN32
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const std::vector<CString> arguments = ProgramArguments();
    if (AsksForConsoleJob(arguments))
        return RunConsoleJobs(0, nullptr, arguments);
    return AfxWinMain(0, nullptr);
}
#else
int main(int argc, char** argv)
{
    const std::vector<CString> arguments = ProgramArguments();
    if (AsksForConsoleJob(arguments))
        return RunConsoleJobs(argc, argv, arguments);
    return AfxWinMain(argc, argv);
}
#endif
