// expat alone on a file, as kestrin-conv's reader sets it up (UTF-8, no
// namespaces, 64 KiB pieces) but with empty callbacks: the floor under
// kestrin-conv's GPX and KML path.
//
//   kestrin_expat_floor FILE    prints the elements read
#include <expat.h>

#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kestrin_expat_floor FILE\n", stderr);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "kestrin_expat_floor: cannot open %s\n", argv[1]);
        return 2;
    }
    XML_Parser parser = XML_ParserCreate("UTF-8");
    unsigned long elements = 0;
    XML_SetUserData(parser, &elements);
    XML_SetElementHandler(
        parser, [](void* d, const XML_Char*, const XML_Char**) { ++*static_cast<unsigned long*>(d); },
        [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
    std::vector<char> piece(1 << 16);
    for (;;) {
        file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto n = static_cast<int>(file.gcount());
        const bool last = n == 0;
        if (XML_Parse(parser, piece.data(), n, last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            std::fprintf(stderr, "kestrin_expat_floor: %s at line %lu\n", XML_ErrorString(XML_GetErrorCode(parser)),
                         static_cast<unsigned long>(XML_GetCurrentLineNumber(parser)));
            XML_ParserFree(parser);
            return 1;
        }
        if (last) break;
    }
    XML_ParserFree(parser);
    std::printf("%lu elements\n", elements);
    return 0;
}
