// The room a job needs, judged before any tool runs: from the movie's
// length as ffmpeg reports it, the frames at a bound per frame that no PNG
// of the job exceeds, the sound track at its byte a sample, the .mox at its
// records exactly. Checked against the free space of the work folder's
// disk (frames and sound) and of the .mox's (the .mox.part, which is written
// beside the earlier .mox while that one still stands).
#pragma once

#include "cstring.h"
#include "file_system.h"
#include "job_range.h"
#include "job_settings.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The first video stream's picture size in ffmpeg's report: "..., 1920x1080".
struct PictureSize {
    int width = 0;
    int height = 0;
};
std::optional<PictureSize> PictureSizeIn(std::string_view ffmpegOutput);

// The length the job converts: the range within the movie's length.
double SecondsConverted(double movieSeconds, const JobRange& range);

// The job's files at most, in bytes as the disk counts them (whole blocks).
struct SpaceNeed {
    std::uint64_t frames = 0;
    std::uint64_t sound = 0;  // 0 without sound
    std::uint64_t mox = 0;    // the .mox itself, exactly its records
};
// A PNG frame of the job, `width` pixels wide and 64 high, at most: its
// rows uncompressed (a deflate that cannot shrink stores them), the PNG's
// own chunks and headers, in whole 4 KiB blocks.
std::uint64_t FrameBound(int width);
// The width the frames step gives the picture: 96 for every framing but the
// middle columns, which keep the movie's shape 64 rows high.
int FrameWidthOf(const std::optional<PictureSize>& picture, const JobSettings& settings);
SpaceNeed SpaceNeedOf(double seconds, int frameWidth, bool withSound);

// The largest file a FAT file system holds.
constexpr std::uint64_t kFatLargestFile = 0xFFFFFFFFull;

// The refusal for a job the disks have no room for, naming what it needs
// and what is free; empty when there is room. What the clean-up frees of
// the work folder's disk first (an earlier job's frames and sound) counts
// as free.
CString RefusalOfSpace(const SpaceNeed& need, const CString& workFolder, const DiskFacts& work,
                       std::uint64_t freedByCleanup, const CString& movieFolder, const DiskFacts& output);

// The .mox a movie of that length makes, as the Settings dialog tells it
// before Convert: "約1.3 MBの.mox(.mox of about 1.3 MB)".
CString MoxSizeNote(double seconds, bool withSound);

// "3.4 GB", "12.0 MB", "512 KB": decimal units, as disks are sold.
CString SizeText(std::uint64_t bytes);
