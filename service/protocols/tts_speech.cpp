/*
 * Turns text into MP3 bytes by running two external programs inside a private temporary folder.
 * The text is written to a file, espeak-ng reads it and writes a WAV, lame encodes that WAV as
 * MP3, and the MP3 file is read back whole. run_quietly spawns each program with all three
 * standard streams on /dev/null and waits for it to finish. Any failure along the way yields an
 * empty optional, and the folder and its files are deleted when the Scratch_dir goes out of scope.
 */
#include "tts_speech.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace service {

namespace {

// Runs a program found on PATH with these arguments, its output discarded; true on exit code 0.
bool run_quietly(std::vector<std::string> args)
{
    // The argv pointers point into `args`, which is taken by value, so the strings live until the
    // spawn has copied them; the trailing nullptr ends the list as exec requires.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0]; a nonzero rc means the child never started, so there
    // is nothing to wait for.
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    // A wait interrupted by a signal is retried; any other error counts as failure.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    // A child killed by a signal is not WIFEXITED, so it fails just as a nonzero exit code does.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A private folder for one synthesis, removed with this object.
struct Scratch_dir {
    Scratch_dir()
    {
        // mkdtemp replaces the six trailing X's in place and creates the directory; on failure
        // path stays empty, which synthesise_mp3 checks and the destructor skips.
        char name[] = "/tmp/lanyin-tts.XXXXXX";
        if (::mkdtemp(name))
            path = name;
    }
    ~Scratch_dir()
    {
        // Removal errors are swallowed so the destructor never throws.
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

}  // namespace

std::string espeak_voice_for(const std::string& vcn)
{
    if (vcn == "vimary")
        return "en-us";
    if (vcn == "aisjinger")
        return "cmn";
    return {};
}

std::optional<std::string> synthesise_mp3(const std::string& text, const std::string& espeak_voice)
{
    Scratch_dir dir;
    if (dir.path.empty())
        return std::nullopt;
    const std::string text_file = dir.path + "/text.txt";
    const std::string wav_file = dir.path + "/speech.wav";
    const std::string mp3_file = dir.path + "/speech.mp3";
    // The temporary stream is flushed and closed at the end of this full expression, before
    // espeak-ng opens the file; a failed open or write returns nothing.
    if (!(std::ofstream(text_file, std::ios::binary) << text))
        return std::nullopt;

    // -b 1: the text is UTF-8.
    if (!run_quietly({"espeak-ng", "-v", espeak_voice, "-b", "1", "-w", wav_file, "-f", text_file}))
        return std::nullopt;
    if (!run_quietly({"lame", "--quiet", wav_file, mp3_file}))
        return std::nullopt;

    std::ifstream in(mp3_file, std::ios::binary);
    std::string mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing MP3 file reads as empty, so it fails here like an empty one.
    if (mp3.empty())
        return std::nullopt;
    return mp3;
}

}  // namespace service
