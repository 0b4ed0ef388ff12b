/// \file
/// What the shared library exports: the functions of the public API and
/// nothing else (everything else is built with hidden visibility).
#pragma once

#if defined(_WIN32) || !defined(__GNUC__)
#define KESTRIN_API
#else
#define KESTRIN_API __attribute__((visibility("default")))
#endif
