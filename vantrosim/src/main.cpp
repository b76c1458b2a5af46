// vantro_sim: a simulated robot for the robot API. Runs until SIGINT or SIGTERM; then writes the SVG picture when
// one was asked for.

#include <vantrosim/Simulator.h>

#include <getopt.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace {

// Prints the help text with the defaults taken from the robot API's constants; it goes to stdout
// with exit code 0 for -h and to stderr with exit code 1 for any option getopt_long rejects.
void usage(std::FILE* out)
{
    std::fprintf(out,
                 "Usage: vantro_sim [options]\n"
                 "A simulated robot that serves the robot API on a TCP port.\n\n"
                 "  -p, --port N               the protocol's port (default %u, 0 picks a free one)\n"
                 "      --host ADDRESS         the address to listen on (default 127.0.0.1)\n"
                 "      --http-port N          also serve the program upload alone on this port\n"
                 "  -w, --world FILE           the world file (default: a 4 m x 3 m room)\n"
                 "  -l, --command-log FILE     write every command received as a JSON line\n"
                 "  -t, --time-factor F        world seconds per second (default 1)\n"
                 "  -s, --svg FILE             write a picture of the world and the robot's path at the end\n"
                 "      --upload-dir DIR       store uploaded programs in DIR\n"
                 "      --cameras N            number of cameras (default %u)\n"
                 "      --laser-range-finders N  number of laser range finders (default %u)\n"
                 "      --chargers N           number of chargers (default %u)\n"
                 "      --name NAME            the robot's name (default vantro_sim)\n"
                 "  -h, --help                 show this text\n",
                 orvek::vantro::api2::defaultPort, orvek::vantro::api2::defaultNumCameras,
                 orvek::vantro::api2::defaultNumLaserRangeFinders, orvek::vantro::api2::defaultNumChargers);
}

// Parses text as a base-10 long and succeeds only when the whole text was read, strtol reported no
// overflow, and the value lies in [lowest, highest]; for example "8x" fails because end stops at
// 'x', and "" fails because end stays at text. value is written even when the result is false.
bool number(const char* text, long lowest, long highest, long& value)
{
    char* end = nullptr;
    // strtol sets errno only on failure, so it is cleared first to tell an ERANGE overflow from a
    // stale error.
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= lowest && value <= highest;
}

} // namespace

int main(int argc, char** argv)
{
    vantrosim::Options options;
    // The long-only options get codes from 1000 up so they never collide with the character codes
    // 'p', 'w', 'l', 't', 's' and 'h' that getopt_long returns for the options that have a letter.
    enum { Host = 1000, HttpPort, UploadDir, Cameras, Scanners, Chargers, Name };
    const option longOptions[] = {{"port", required_argument, nullptr, 'p'},
                                  {"host", required_argument, nullptr, Host},
                                  {"http-port", required_argument, nullptr, HttpPort},
                                  {"world", required_argument, nullptr, 'w'},
                                  {"command-log", required_argument, nullptr, 'l'},
                                  {"time-factor", required_argument, nullptr, 't'},
                                  {"svg", required_argument, nullptr, 's'},
                                  {"upload-dir", required_argument, nullptr, UploadDir},
                                  {"cameras", required_argument, nullptr, Cameras},
                                  {"laser-range-finders", required_argument, nullptr, Scanners},
                                  {"chargers", required_argument, nullptr, Chargers},
                                  {"name", required_argument, nullptr, Name},
                                  {"help", no_argument, nullptr, 'h'},
                                  {nullptr, 0, nullptr, 0}};
    for (;;) {
        // A colon after a letter means the option takes an argument. getopt_long returns -1 once
        // the options are used up, and '?' for an unknown option or a missing argument, which
        // falls to the default case.
        const int choice = getopt_long(argc, argv, "p:w:l:t:s:h", longOptions, nullptr);
        if (choice == -1) {
            break;
        }
        long value = 0;
        // Shared parser for the three component counts (0 to 16). It leaves through std::exit
        // because a lambda cannot return from main.
        auto count = [&](unsigned int& target, const char* what) {
            if (!number(optarg, 0, 16, value)) {
                std::fprintf(stderr, "vantro_sim: %s must be a number from 0 to 16\n", what);
                std::exit(1);
            }
            target = static_cast<unsigned int>(value);
        };
        switch (choice) {
        case 'p':
            if (!number(optarg, 0, 65535, value)) {
                std::fprintf(stderr, "vantro_sim: the port must be a number from 0 to 65535\n");
                return 1;
            }
            // The range was checked just above, so the narrowing cast keeps the value.
            options.port = static_cast<std::uint16_t>(value);
            break;
        case HttpPort:
            if (!number(optarg, 0, 65535, value)) {
                std::fprintf(stderr, "vantro_sim: the HTTP port must be a number from 0 to 65535\n");
                return 1;
            }
            options.httpPort = static_cast<int>(value);
            break;
        case Host: options.host = optarg; break;
        case 'w': options.worldFile = optarg; break;
        case 'l': options.commandLog = optarg; break;
        case 's': options.svgFile = optarg; break;
        case UploadDir: options.uploadDir = optarg; break;
        case Name: options.robotName = optarg; break;
        case Cameras: count(options.cameras, "the number of cameras"); break;
        case Scanners: count(options.laserRangeFinders, "the number of laser range finders"); break;
        case Chargers: count(options.chargers, "the number of chargers"); break;
        case 't': {
            char* end = nullptr;
            // Only the form is checked: the whole argument must be read as a number, so "2.5"
            // passes while "2.5x" and "" fail.
            options.timeFactor = std::strtod(optarg, &end);
            if (end == optarg || *end != '\0') {
                std::fprintf(stderr, "vantro_sim: the time factor must be a number\n");
                return 1;
            }
            break;
        }
        case 'h':
            usage(stdout);
            return 0;
        default:
            usage(stderr);
            return 1;
        }
    }
    // optind is the index of the first argument getopt_long did not take as an option; positional
    // arguments are refused.
    if (optind < argc) {
        std::fprintf(stderr, "vantro_sim: unexpected argument \"%s\"\n", argv[optind]);
        return 1;
    }

    // The signals that end the simulator are taken by sigwait below; every thread started later inherits the mask.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    // Blocked signals do not run their default action of ending the process but stay pending until
    // sigwait takes them, so the simulator can be stopped in order.
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    try {
        vantrosim::Simulator simulator(options);
        // The port printed below is asked of the simulator after start rather than taken from the
        // options, because with -p 0 only the running simulator knows the port it was given.
        simulator.start();
        // The temporary string built by the concatenation lives until the end of the full
        // expression, so its c_str() stays valid while printf runs.
        std::printf("vantro_sim: robot \"%s\" serving %s:%u%s\n", options.robotName.c_str(), options.host.c_str(),
                    simulator.port(),
                    options.worldFile.empty() ? " in the default room" : (" in " + options.worldFile).c_str());
        // An HTTP port of 0 means no upload server runs, so the line is skipped.
        if (simulator.httpPort() != 0) {
            std::printf("vantro_sim: program upload on %s:%u\n", options.host.c_str(), simulator.httpPort());
        }
        // When stdout is a pipe, the lines are flushed here so they show before the thread blocks
        // in sigwait.
        std::fflush(stdout);
        int received = 0;
        // Blocks until SIGINT or SIGTERM arrives; which of the two it was is stored in received
        // but not used.
        sigwait(&endSignals, &received);
        simulator.stop();
        std::printf("vantro_sim: stopped after serving %u clients\n", simulator.clientsServed());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantro_sim: %s\n", error.what());
        return 1;
    }
    return 0;
}
