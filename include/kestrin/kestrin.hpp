/// \file
/// The kestrin library: positions on WGS 84 to UTM, UPS and MGRS references
/// and back, with the distortion of the projection. Everything in one
/// include; each header documents its part.
///
/// Threads: every function is reentrant and thread-safe. The library keeps
/// no state between calls (no mutable global or static data, no locale, no
/// errno, no allocation, no lazy initialisation), so calls may run side by
/// side on any threads, each writing only its own outputs.
///
/// Errors: no function throws; each that can fail returns a kestrin::Error
/// (nodiscard), or a kestrin::Result that holds one beside the value.
#pragma once

#include "kestrin/bulk.hpp"
#include "kestrin/coords.hpp"
#include "kestrin/dialogue.hpp"
#include "kestrin/digits.hpp"
#include "kestrin/ellipsoid.hpp"
#include "kestrin/error.hpp"
#include "kestrin/line_point.hpp"
#include "kestrin/line_reader.hpp"
#include "kestrin/line_writer.hpp"
#include "kestrin/mgrs.hpp"
#include "kestrin/outline.hpp"
#include "kestrin/reasons.hpp"
#include "kestrin/steps.hpp"
#include "kestrin/table_fields.hpp"
#include "kestrin/utmups.hpp"
