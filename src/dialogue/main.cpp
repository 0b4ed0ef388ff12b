#include "console/system_platform.hpp"
#include "dialogue/driver.hpp"

int main() {
    console::SystemPlatform platform;
    console::Console console(platform);
    dialogue::KESTRIN(console);
}
