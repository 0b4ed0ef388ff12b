/*
 * Turns the arguments after the program name into a request, answers it and ends there, or else
 * runs the dialogue on a console over the same platform object.
 */
#include "dialogue/command_line.hpp"
#include "dialogue/driver.hpp"
#include "platform/system_platform.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    platform::SystemPlatform platform;
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    const dialogue::Request request = dialogue::read_command_line(arguments, platform::is_native_help_switch);
    if (request != dialogue::Request::dialogue) dialogue::answer(platform, request, platform::manuals());

    console::Console console(platform);
    dialogue::KESTRIN(console);
}
