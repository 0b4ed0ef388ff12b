// The kestrin library: positions on WGS 84 to UTM, UPS and MGRS references
// and back, with the distortion of the projection. Everything in one
// include; each header documents its part.
#pragma once

#include "kestrin/bulk.hpp"
#include "kestrin/coords.hpp"
#include "kestrin/dialogue.hpp"
#include "kestrin/digits.hpp"
#include "kestrin/ellipsoid.hpp"
#include "kestrin/error.hpp"
#include "kestrin/mgrs.hpp"
#include "kestrin/reasons.hpp"
#include "kestrin/utmups.hpp"
