// Scratch directories, small data files and runs of the headless game.
#include "tests/support/headless_run.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <unistd.h>
#include <zlib.h>

namespace testrun {

// Plays scripted games in a child process and turns what they write into values that a test can
// compare. A Scenario makes its scratch directory in SetUp, the test puts data files there, and
// run passes the key script to the program through a shell and reads each output file back as a
// string. The free functions further down pick numbers, texts, tones, pixels and rows out of such
// strings. startRunner goes by fork and exec instead; a Child that it started must go to
// killRunner or finishRunner, which reap the process and close its pipes.
const char* headlessProgram() { return NEMOTAS_HEADLESS; }

StageSpec colourOneStage(int piece1, int piece2, int goal1, int goal2, std::vector<int> obstacles) {
    StageSpec s;
    // The slots go two to a colour, so the first two goals and pieces are colour 1's. The other
    // ten goals stay 0, which gives those colours no goal.
    s.goals[0] = goal1;
    s.goals[1] = goal2;
    // Colours 2..6 park on the bottom rows, on cells the tests keep free of play.
    s.pieces = {piece1, piece2, 18, 28, 38, 48, 58, 68, 78, 88, 17, 27};
    s.obstacles = std::move(obstacles);
    return s;
}

std::string stageFileText(const std::vector<StageSpec>& stages) {
    std::string out;
    for (int n = 0; n < 10; ++n) {
        // With two stages given, n = 2..9 all read stages[1]. The list must hold at least one
        // stage, because size() - 1 wraps round on an empty one.
        const StageSpec& s = stages[std::min<std::size_t>(n, stages.size() - 1)];
        out += "\"" + s.name + "\"";
        for (int c : s.goals) out += "," + std::to_string(c);
        for (int c : s.pieces) out += "," + std::to_string(c);
        // Always twelve numbers, so that every line has the same count of fields: three obstacles
        // are followed by nine zeros, and codes past the twelfth are left out.
        for (int i = 0; i < 12; ++i) out += "," + std::to_string(i < static_cast<int>(s.obstacles.size()) ? s.obstacles[i] : 0);
        out += "\r\n";
    }
    return out;
}

namespace {

// Where the scratch directories go: the temporary folder, unless the tests
// run as root and it lies in a folder the player (the user nobody, who runs
// the game where a test asks for a player) cannot pass through, such as a
// private TMPDIR of mode 700; then /tmp, which every user may pass through.
fs::path scratchRoot() {
    const fs::path temp = fs::temp_directory_path();
    // Only root can hand the game to another user; anyone else runs it as themselves and can enter
    // their own temporary folder.
    if (::geteuid() != 0) return temp;
    for (fs::path p = fs::absolute(temp); ; p = p.parent_path()) {
        struct stat st {};
        // Passing through a path needs the execute bit on every folder along it, so one closed
        // folder is enough to choose /tmp. A folder that cannot be examined counts as closed.
        if (::stat(p.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) return "/tmp";
        // The parent of the root is the root itself, so the climb has to end here.
        if (p == p.root_path()) return temp;
    }
}

}  // namespace

void Scenario::SetUp() {
    std::random_device rd;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // The names of parameterised tests contain slashes, which would otherwise split the
    // directory's name into nested folders.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    dir = scratchRoot() / ("nemotas-test-" + name + "-" + std::to_string(rd()));
    fs::create_directories(dir);
}

void Scenario::TearDown() {
    std::error_code ec;
    // A test may have taken the owner's rights away from the directory, and without them its
    // entries could not be listed or deleted. Errors land in ec, so the clean-up calls do not
    // throw for them.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    if (!HasFailure()) fs::remove_all(dir, ec);
    else std::cerr << "scenario files kept in " << dir << "\n";
}

void Scenario::writeFile(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the CR LF of the stage file as it was given.
    std::ofstream out(dir / name, std::ios::binary);
    out << bytes;
}

std::string Scenario::readFile(const std::string& name) const {
    // A file that does not exist reads as an empty string, so an output that the run never wrote
    // comes back empty instead of stopping the test.
    std::ifstream in(dir / name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Scenario::exists(const std::string& name) const { return fs::exists(dir / name); }

void Scenario::useStages(const std::vector<StageSpec>& stages) { writeFile("ZUBA.STG", stageFileText(stages)); }

void Scenario::useShippedSprites() {
    fs::copy_file(fs::path(NEMOTAS_DATA_DIR) / "ZUBA.CHR", dir / "ZUBA.CHR", fs::copy_options::overwrite_existing);
}

std::string Scenario::playerCommand(const std::string& command) const {
    if (::geteuid() != 0) return command;
    constexpr unsigned NOBODY = 65534;
    ::lchown(dir.c_str(), NOBODY, NOBODY);
    // Only files that exist by now change hands, which is why run writes the key script before it
    // asks for the command. lchown changes a symbolic link itself, not what it points to.
    for (const auto& e : fs::recursive_directory_iterator(dir)) ::lchown(e.path().c_str(), NOBODY, NOBODY);
    std::string quoted;
    // Nothing can be escaped between single quotes, so each one in the command closes the quotes,
    // adds an escaped quote and opens them again: it's becomes it'\''s.
    for (const char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c '" + quoted + "'";
}

Result Scenario::run(const std::string& script, const std::string& extra) {
    writeFile("keys.txt", script);
    // Outputs of an earlier run in the same directory would otherwise pass for this run's if the
    // program ended before writing its own.
    for (const char* f : {"out.text", "out.colours", "out.state", "out.tones", "out.err"}) fs::remove(dir / f);
    const std::string stopper = timeoutSeconds > 0 ? "timeout " + std::to_string(timeoutSeconds) + " " : "";
    // The cd lets the files go by their bare names, and the && keeps the program from starting
    // anywhere else. The extra arguments are not quoted, so the shell splits them into words.
    std::string command = "cd '" + dir.string() + "' && " + stopper + "'" + headlessProgram() + "' --keys keys.txt"
                          " --text out.text --text-colours out.colours --state out.state --tones out.tones " +
                          extra + " 2> out.err";
    // Wrapped last, so that the cd and the opening of out.err are also done as the player.
    if (asPlayer) command = playerCommand(command);
    const int raw = std::system(command.c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = readFile("out.err");
    r.text = readFile("out.text");
    r.colours = readFile("out.colours");
    r.state = readFile("out.state");
    r.tones = readFile("out.tones");
    return r;
}

Child startRunner(const fs::path& dir, const std::vector<std::string>& args, long long fileSizeLimit) {
#if defined(__linux__)
    // A process that the runner starts and leaves behind comes to this one,
    // not to the system's first process, which may never reap it: killRunner
    // then sees the group end.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
    int out[2], err[2];
    // A Child with pid -1 tells the caller that nothing was started.
    if (::pipe(out) != 0) return {};
    if (::pipe(err) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (const int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
        // Input comes from /dev/null, so a program that reads it meets the end at once and does
        // not wait on the terminal of the test run.
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        if (fileSizeLimit >= 0) {
            // The soft and the hard limit are set alike. They outlast the exec and bind regular
            // files, not pipes.
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            // _exit leaves without running the exit handlers or flushing the buffers that the fork
            // copied from the test process.
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        }
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        std::string program = headlessProgram();
        // execv wants pointers to writable characters with a null at the end, hence a copy of the
        // arguments. The copy must not change once the pointers are taken.
        std::vector<std::string> copy = args;
        std::vector<char*> argv{program.data()};
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    // Also here, so that a kill right after the start finds the group.
    if (pid > 0) ::setpgid(pid, pid);
    ::close(out[1]);
    ::close(err[1]);
    // The write ends are closed here by now. finishRunner sees the end of the output only when no
    // process holds one open.
    return {pid, out[0], err[0]};
}

// Call this only with a child that was started: kill takes a pid of -1 to mean every process that
// it may signal.
int killRunner(Child& c) {
    ::kill(-c.pid, SIGKILL);
    ::kill(c.pid, SIGKILL);
    int raw = 0;
    ::waitpid(c.pid, &raw, 0);
    // The group is gone when no process of it is left, the runner's own
    // children included. The long bound only keeps a stuck one from hanging the suite.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Signal 0 delivers nothing and only asks whether the group still has a member. A dead process
    // that nobody has reaped still counts as one.
    while (::kill(-c.pid, 0) == 0 && std::chrono::steady_clock::now() < giveUp) {
        ::kill(-c.pid, SIGKILL);
        // Collects the group's dead that have come to this process. WNOHANG returns at once when
        // none is ready, so the time bound above stays in force.
        while (::waitpid(-c.pid, nullptr, WNOHANG) > 0) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(c.out);
    ::close(c.err);
    // The system may give these numbers to other processes and files, so the caller must not keep
    // them.
    c = Child{};
    return raw;
}

int finishRunner(Child& c, std::string& out, std::string& err) {
    // Both pipes are watched together. Reading one to its end first could hang, with the child
    // blocked on the other one, full, and this process waiting for it.
    pollfd fds[2] = {{c.out, POLLIN, 0}, {c.err, POLLIN, 0}};
    std::string* into[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up sets revents as well as data does; the read then returns 0 and marks the
            // end.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                // poll skips negative descriptors. The real one stays in c and is closed below.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int raw = 0;
    ::waitpid(c.pid, &raw, 0);
    ::close(c.out);
    ::close(c.err);
    c = Child{};
    // A runner ended by SIGKILL, signal 9, gives 137.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
}

Result Scenario::runWithFileSizeLimit(const std::string& script, long long limit) {
    // Written by the test process, which the limit does not touch: startRunner sets it in the
    // child only.
    writeFile("keys.txt", script);
    Child child = startRunner(dir, {"--keys", "keys.txt", "--text", "/dev/stdout"}, limit);
    Result r;
    if (child.pid <= 0) {
        ADD_FAILURE() << "cannot start the runner";
        return r;
    }
    r.status = finishRunner(child, r.text, r.err);
    return r;
}

namespace {
std::size_t fieldStart(const std::string& state, const std::string& field) {
    // The opening quote keeps a field from matching the tail of a longer name. The first match in
    // the dump counts, at whatever depth it lies, and the blank after the colon has to be there.
    const std::string key = "\"" + field + "\": ";
    const std::size_t at = state.find(key);
    return at == std::string::npos ? at : at + key.size();
}
}  // namespace

long long stateNumber(const std::string& state, const std::string& field) {
    const std::size_t at = fieldStart(state, field);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no field " << field << " in state";
        return -999999;
    }
    // stoll stops at the first character that cannot belong to the number, so the rest of the dump
    // does not matter.
    return std::stoll(state.substr(at));
}

namespace {
// The JSON string that starts at the quote at `at`; `at` ends on its closing quote.
std::string jsonStringAt(const std::string& state, std::size_t& at) {
    std::string out;
    for (++at; at < state.size() && state[at] != '"'; ++at) {
        if (state[at] == '\\') {
            ++at;
            if (state[at] == 'u') {
                out += static_cast<char>(std::stoi(state.substr(at + 1, 4), nullptr, 16));
                at += 4;
                continue;
            }
        }
        out += state[at];
    }
    return out;
}
}  // namespace

std::string stateString(const std::string& state, const std::string& field) {
    std::size_t at = fieldStart(state, field);
    if (at == std::string::npos || state[at] != '"') {
        ADD_FAILURE() << "no text field " << field << " in state";
        return {};
    }
    return jsonStringAt(state, at);
}

std::vector<std::string> stateStrings(const std::string& state, const std::string& field) {
    std::vector<std::string> out;
    std::size_t at = fieldStart(state, field);
    if (at == std::string::npos || state[at] != '[') {
        ADD_FAILURE() << "no list field " << field << " in state";
        return out;
    }
    // jsonStringAt moves the position to the closing quote, so a bracket inside a text does not
    // end the list.
    for (++at; at < state.size() && state[at] != ']'; ++at)
        if (state[at] == '"') out.push_back(jsonStringAt(state, at));
    return out;
}

std::vector<long long> stateNumbers(const std::string& state, const std::string& field) {
    std::vector<long long> out;
    std::size_t at = fieldStart(state, field);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no field " << field << " in state";
        return out;
    }
    // Counts open brackets so that nested lists are read flat: [[1,2],[3]] gives 1, 2, 3 and ends
    // at the outer bracket.
    int depth = 0;
    for (; at < state.size(); ++at) {
        const char c = state[at];
        if (c == '[') ++depth;
        else if (c == ']') {
            if (--depth == 0) break;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t used = 0;
            out.push_back(std::stoll(state.substr(at), &used));
            // One less than the length read, because the loop adds the last step itself.
            at += used - 1;
        }
    }
    return out;
}

std::vector<Tone> parseTones(const std::string& tones) {
    std::vector<Tone> out;
    // Extraction takes blanks and line ends alike and stops at the first triple that is incomplete
    // or does not fit.
    std::istringstream in(tones);
    Tone t;
    while (in >> t.startMs >> t.frequency >> t.durationMs) out.push_back(t);
    return out;
}

std::vector<unsigned char> pngPixels(const std::string& png) {
    // PNG stores its numbers with the highest byte first. The cast to unsigned char keeps bytes of
    // 128 and more from turning negative.
    auto be32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(png[at])) << 24 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8 |
               static_cast<unsigned char>(png[at + 3]);
    };
    // 33 bytes are the signature, 8, and the whole header chunk, 25. The fixed offsets read below
    // lie within them.
    if (png.size() < 33 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {};
    // Width, height, 8 bits a sample, and colour type 2, which is RGB without alpha.
    if (be32(16) != 640 || be32(20) != 400 || png[24] != 8 || png[25] != 2) return {};
    std::string idat;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = be32(at);
        // The data of all IDAT chunks together form one zlib stream, so they are joined before
        // unpacking.
        if (png.compare(at + 4, 4, "IDAT") == 0) idat += png.substr(at + 8, length);
        // Besides its data a chunk has 4 bytes each for length, type and checksum.
        at += 12 + length;
    }
    // Each row starts with a byte that names its filter: 1 + 640 * 3 = 1921 bytes.
    const std::size_t stride = 640 * 3 + 1;
    std::vector<unsigned char> raw(stride * 400);
    // Holds the room on the way in and the bytes really unpacked on the way out; a picture with
    // too few rows fails the comparison.
    uLongf size = raw.size();
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK ||
        size != raw.size())
        return {};
    std::vector<unsigned char> rgb;
    for (int y = 0; y < 400; ++y) {
        if (raw[y * stride] != 0) return {};  // the runner writes unfiltered rows
        rgb.insert(rgb.end(), raw.begin() + y * stride + 1, raw.begin() + (y + 1) * stride);
    }
    return rgb;
}

std::string textRow(const std::string& text, int row) {
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
        if (n == row) return line;
    return {};
}

std::string scorePanelText(const std::string& text) {
    std::string joined;
    for (int row = 15; row <= 24; ++row) {
        const std::string line = textRow(text, row);
        // Cut by bytes, which equal columns only where the text is ASCII.
        std::string part = line.size() >= 27 ? line.substr(line.size() - 27) : line;
        // A row of blanks only is erased whole and then skipped, so it adds no second blank to the
        // joined text.
        part.erase(0, part.find_first_not_of(' ') == std::string::npos ? part.size() : part.find_first_not_of(' '));
        while (!part.empty() && part.back() == ' ') part.pop_back();
        if (!part.empty()) joined += (joined.empty() ? "" : " ") + part;
    }
    return joined;
}

}  // namespace testrun
