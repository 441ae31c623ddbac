/*
 * Runs the current GoogleTest case a second time in a child process whose user and group are
 * 65534. A temporary folder receives a programs folder that anyone may enter and a home owned by
 * that user, and the environment is pointed at them. setpriv then gives up the caller's identity
 * and starts the linked or copied test binary with a filter for this one test. The child's exit
 * and its output come back in an OtherUserRun. The temporary folder belongs to the call, so the
 * child has to end before the function returns.
 */
#include "other_user.h"

#include "test_support.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The setpriv arguments below spell out the same number, so the two have to change together.
constexpr uid_t kNobody = 65534;

QString Q(const fs::path& path)
{
    return QFile::decodeName(path.c_str());
}

// A program as nobody may run it: linked where that is possible (the same
// disk), copied otherwise; a link (ffmpeg beside the programs) as a link.
void PlaceForEveryone(const fs::path& from, const fs::path& to)
{
    // Links come first and return early: fs::permissions follows a link and would change the mode
    // of the file it points at.
    if (fs::is_symlink(from)) {
        fs::copy_symlink(from, to);
        return;
    }
    // The error_code overload turns a failed link, as between two disks, into the cue to copy; a
    // failed copy throws.
    std::error_code linkError;
    fs::create_hard_link(from, to, linkError);
    if (linkError)
        fs::copy_file(from, to);
    fs::permissions(to, fs::perms(0755));
}

void OwnedByNobody(const fs::path& folder)
{
    fs::create_directory(folder);
    // ASSERT_EQ needs a function that returns void. On failure it leaves only this helper: the
    // test counts as failed, but the caller goes on.
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0) << folder;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
}

// A sanitizer's suppressions file lies in the source tree, which nobody may
// not reach either: the option names a copy.
QString WithReachableSuppressions(const QString& options, const QString& variable, const fs::path& folder)
{
    // "a=1:suppressions=/src/x.supp" in LSAN_OPTIONS becomes
    // "a=1:suppressions=<folder>/LSAN_OPTIONS.supp"; the other options keep their text and order.
    QStringList parts = options.split(QLatin1Char(':'));
    for (QString& part : parts) {
        if (!part.startsWith(QStringLiteral("suppressions=")))
            continue;
        // Named after the variable, so that the copies for different sanitizers do not overwrite
        // each other.
        const fs::path copy = folder / (variable.toStdString() + ".supp");
        std::error_code error;
        // 13 is the length of "suppressions=". If the copy fails, the option stays as it was.
        fs::copy_file(QFile::encodeName(part.mid(13)).toStdString(), copy, fs::copy_options::overwrite_existing, error);
        if (error)
            continue;
        fs::permissions(copy, fs::perms(0644));
        part = QStringLiteral("suppressions=") + Q(copy);
    }
    return parts.join(QLatin1Char(':'));
}

}  // namespace

OtherUserRun RunThisTestAsNobody(const std::vector<std::string>& toolsBesideIt,
                                 const std::vector<std::pair<std::string, std::string>>& variables)
{
    OtherUserRun run;
    TempDir place;
    fs::permissions(place.path(), fs::perms(0755));
    const fs::path programs = place.path() / "programs";
    fs::create_directory(programs);
    fs::permissions(programs, fs::perms(0755));
    const fs::path self = fs::read_symlink("/proc/self/exe");
    PlaceForEveryone(self, programs / self.filename());
    for (const std::string& tool : toolsBesideIt)
        PlaceForEveryone(self.parent_path() / tool, programs / tool);
    const fs::path home = place.path() / "home";
    // The home has to come before the runtime folder, because create_directory makes one level
    // only.
    OwnedByNobody(home);
    OwnedByNobody(home / "runtime");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", Q(home));
    environment.insert("XDG_RUNTIME_DIR", Q(home / "runtime"));
    environment.insert("XDG_CONFIG_HOME", Q(home / ".config"));
    environment.insert("XDG_CACHE_HOME", Q(home / ".cache"));
    environment.insert("XDG_DATA_HOME", Q(home / ".local/share"));
    environment.insert("XDG_STATE_HOME", Q(home / ".local/state"));
    for (const QString& variable : {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("LSAN_OPTIONS"),
                                   QStringLiteral("UBSAN_OPTIONS")})
        if (environment.contains(variable))
            environment.insert(variable, WithReachableSuppressions(environment.value(variable), variable, place.path()));
    // Inserted last, so a caller's value replaces the inherited one or the one set above.
    for (const auto& [name, value] : variables)
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));

    // Null outside a running test, so this function has to be called from a test body. The child
    // enters that same body, and the test itself must tell the two runs apart.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setStandardInputFile(QProcess::nullDevice());
    child.setWorkingDirectory(Q(programs));
    // Without --clear-groups the child could keep root's supplementary groups; "--" ends setpriv's
    // own options.
    child.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                            Q(programs / self.filename()), filter});
    // -1 waits without a time limit. If setpriv cannot be started, the defaults go back: not
    // exited normally, status -1.
    if (!child.waitForFinished(-1))
        return run;
    run.exitedNormally = child.exitStatus() == QProcess::NormalExit;
    run.status = child.exitCode();
    run.output = child.readAll().toStdString();
    return run;
}
