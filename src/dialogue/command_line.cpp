/*
 * Sorts the command line into one request and answers those that are not the dialogue. Reading
 * only classifies and has no side effects; answering builds the whole text in memory, writes it in
 * one call and ends the run with a status that tells what happened. The texts are fixed, except
 * for the line naming the manual, which is exchanged while the usage text is put together.
 */
#include "dialogue/command_line.hpp"

#include "console/console.hpp"
#include "dialogue/version.hpp"

#include <array>
#include <cstddef>
#include <string>

namespace dialogue {

namespace {

constexpr std::string_view help_option = "--help";
constexpr std::string_view version_option = "--version";

// One line a string, so that each ends in the system's own line end.
constexpr std::array usage_lines = {
    std::string_view{"Usage : kestrin [--help | --version]"},
    std::string_view{""},
    std::string_view{"kestrin convertit des positions WGS 84 (latitude puis longitude, en degres"},
    std::string_view{"decimaux) en references UTM et MGRS au kilometre, a l'hectometre, au"},
    std::string_view{"decametre et au metre, et donne la distorsion lineaire de la projection."},
    std::string_view{""},
    std::string_view{"Il ne prend aucun argument : il demande la latitude (phi =) puis la"},
    std::string_view{"longitude (lambda =) et lit les reponses sur l'entree standard, au clavier"},
    std::string_view{"ou dans un fichier :"},
    std::string_view{""},
    std::string_view{"    kestrin < positions.txt"},
    std::string_view{""},
    std::string_view{"Pour sortir : control-Z en debut de ligne puis Entree (ou control-D sous"},
    std::string_view{"Linux), ou control-C. Le manuel : man kestrin."},
    std::string_view{""},
    std::string_view{"  --help      affiche cette aide (/? aussi sous Windows)"},
    std::string_view{"  --version   affiche le nom et la version du programme"},
};

// The line of the usage text that names the manual, and its form where the
// manual is an HTML file beside the program (the Windows zip has no man).
constexpr std::size_t manual_line = 13;
constexpr std::string_view html_manual_line = "Linux), ou control-C. Le manuel : kestrin.html, a cote du programme.";
// Ties the index to the text it stands for: a line added or removed above the manual's would
// otherwise make the HTML form replace the wrong one.
static_assert(usage_lines[manual_line].ends_with("Le manuel : man kestrin."));

constexpr std::string_view refusal =
    "kestrin : kestrin ne prend aucun argument ; il lit ses positions sur l'entree standard "
    "(kestrin < positions.txt). Voir kestrin --help.";

}  // namespace

Request read_command_line(std::span<const std::string_view> arguments, bool (*native_help)(std::string_view)) {
    // The two size tests leave exactly one argument, which front() needs. Two valid options
    // together, such as --help --version, are refused.
    if (arguments.empty()) return Request::dialogue;
    if (arguments.size() > 1) return Request::refused;
    const std::string_view argument = arguments.front();
    // The match is exact, case included. The system's own switch is asked about only when the
    // argument is not --help.
    if (argument == help_option || native_help(argument)) return Request::help;
    if (argument == version_option) return Request::version;
    return Request::refused;
}

void answer(platform::Platform& platform, Request request, platform::Manuals manuals) {
    const std::string_view line_end = platform.line_end();
    std::string text;
    // Captures text by reference, so what is appended after a clear() starts a new message in the
    // same string.
    const auto line = [&](std::string_view words) {
        text += words;
        text += line_end;
    };
    if (request == Request::refused) {
        line(refusal);
        // The result is dropped because the run ends with the usage status whether or not the
        // message could be written.
        static_cast<void>(platform.write_all(platform::Stream::error, text));
        // The code below counts on end_run not returning: a refused request would otherwise go on
        // to the usage text.
        platform.end_run(usage_status);
    }
    if (request == Request::version) {
        line(program_name_and_version);
    } else {
        for (std::size_t i = 0; i < usage_lines.size(); ++i) {
            const bool html = i == manual_line && manuals == platform::Manuals::html_files;
            line(html ? html_manual_line : usage_lines[i]);
        }
    }
    if (!platform.write_all(platform::Stream::output, text)) {
        // The text that could not be written is discarded first, so that standard error gets the
        // failure message alone.
        text.clear();
        line(console::output_failed_message);
        static_cast<void>(platform.write_all(platform::Stream::error, text));
        platform.end_run(console::exit_status::output_failed);
    }
    platform.end_run(console::exit_status::done);
}

}  // namespace dialogue
