// What the Windows tests of the platform services print: one line a case,
// "ok: <case>", "FAIL: <case>: <what was wrong>" or "skip: <case>: <why>",
// then "N passed, N failed, N skipped". run_tests.sh counts the lines, so
// case names are plain ASCII.
#pragma once

#include <cstdio>
#include <string>

class CaseReport {
public:
    void Check(const std::string& name, bool ok, const std::string& detail = {})
    {
        if (ok) {
            ++passed_;
            std::printf("ok: %s\n", name.c_str());
        } else {
            ++failed_;
            std::printf("FAIL: %s: %s\n", name.c_str(), detail.c_str());
        }
        std::fflush(stdout);
    }

    void Skip(const std::string& name, const std::string& reason)
    {
        ++skipped_;
        std::printf("skip: %s: %s\n", name.c_str(), reason.c_str());
        std::fflush(stdout);
    }

    // The program's exit status.
    int Finish() const
    {
        std::printf("%d passed, %d failed, %d skipped\n", passed_, failed_, skipped_);
        return failed_ == 0 ? 0 : 1;
    }

private:
    int passed_ = 0;
    int failed_ = 0;
    int skipped_ = 0;
};
