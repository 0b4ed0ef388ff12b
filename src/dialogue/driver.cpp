#include "dialogue/driver.hpp"

#include "dialogue/calc_kestrin.hpp"
#include "dialogue/report.hpp"
#include "dialogue/version.hpp"
#include "grid/references.hpp"
#include "projection/utm.hpp"

#include <cstdint>
#include <string_view>

namespace dialogue {

namespace {

constexpr std::string_view title = " Transformation des coordonnees geographiques en UTM et MGRS ";
constexpr std::string_view title_rule = " =========================================================== ";
// The version is the build's; the credit keeps its 61 characters as long
// as the version is five characters long (x.y.z).
constexpr std::string_view credit = " kestrin " KESTRIN_VERSION " - (c) 2026, les developpeurs de kestrin - MIT ";
constexpr std::string_view north_only = " Pour l'instant : uniquement pour l'hemisphere Nord ";
constexpr std::string_view decimal_only = "                  uniquement pour des degres decimaux ";
constexpr std::string_view no_precision_check = "                  pas de controle de la precision en entree ";
constexpr std::string_view how_to_leave = " POUR SORTIR, faire <crtl-z> <entree>  OU <crtc-c> au clavier ";

constexpr std::string_view latitude_prompt = " Latitude  en d.dd (+ au Nord , - au Sud )       phi = ";
constexpr std::string_view longitude_prompt = " Longitude en d.dd (+ a l'Est,  - a l'Ouest ) lambda = ";
constexpr std::string_view done = " Fini ";

static_assert(title.size() == 61 && title_rule.size() == 61 && credit.size() == 61);
static_assert(latitude_prompt.size() == 55 && longitude_prompt.size() == 55);

void write_banner(console::Console& con) {
    con.WRITE_RECORD();
    con.WRITE_RECORD({title});
    con.WRITE_RECORD({title_rule});
    con.WRITE_RECORD();
    con.WRITE_RECORD({credit});
    con.WRITE_RECORD();
    con.WRITE_RECORD();
    con.WRITE_RECORD();
    con.WRITE_RECORD({north_only});
    con.WRITE_RECORD({decimal_only});
    con.WRITE_RECORD({no_precision_check});
    con.WRITE_RECORD();
    con.WRITE_RECORD({how_to_leave});
    con.WRITE_RECORD();
    con.WRITE_RECORD();
}

// A read that failed (not the end of input) would only fail again: asking
// once more would print without end. The run ends instead.
void stop_if_unreadable(console::Console& con, std::int32_t status) {
    if (status == console::status::read_failed) {
        con.end_run_with(console::input_failed_message, console::exit_status::input_failed);
    }
}

}  // namespace

void KESTRIN(console::Console& con) {
    // Any fixed start serves: a coordinate keeps its value only after a read
    // that gives none.
    double latitude = 0.0;
    double longitude = 0.0;
    kestrin::grid::References references{};

    write_banner(con);
    for (;;) {
        con.WRITE_RECORD();
        con.WRITE_PROMPT(latitude_prompt);
        std::int32_t status = con.READ_REAL(latitude);
        stop_if_unreadable(con, status);
        if (status < 0) con.STOP_RUN(done);
        if (status > 0) continue;

        con.WRITE_PROMPT(longitude_prompt);
        status = con.READ_REAL(longitude);
        stop_if_unreadable(con, status);
        if (status < 0) {
            con.WRITE_RECORD();
            con.STOP_RUN(done);
        }
        if (status > 0) continue;

        const kestrin::projection::UtmResult utm = dialogue::CALC_KESTRIN(con, longitude, latitude);
        dialogue::WRITE_DISTORTION(con, utm.scale_factor);
        kestrin::grid::BUILD_REFERENCES(references, utm.zone, utm.band, utm.easting, utm.northing);
        dialogue::WRITE_REFERENCE_TABLE(con, references);
    }
}

}  // namespace dialogue
