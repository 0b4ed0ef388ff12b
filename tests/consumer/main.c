/* A program of its own, in C, that uses the installed kestrin library
 * through its C interface: one position to UTM and MGRS, and both back. */
#include <kestrin/kestrin.h>

#include <stdio.h>

/* Ends the program with the name of an error, if there is one. */
static int failed(int error, const char* what) {
    if (error == KESTRIN_ERROR_NONE) return 0;
    (void)fprintf(stderr, "%s: %s\n", what, kestrin_error_name(error));
    return 1;
}

int main(void) {
    const double latitude = 45.8326;
    const double longitude = 6.8652;
    kestrin_projected utm;
    kestrin_mgrs mgrs;
    kestrin_mgrs parsed;
    kestrin_lat_lon centre;
    kestrin_geographic back;
    char text[KESTRIN_MGRS_MAX_LENGTH + 1];
    size_t length = 0;
    printf("kestrin %s\n", kestrin_version());

    /* Position to UTM, in its standard zone. */
    if (failed(kestrin_utmups_forward(latitude, longitude, KESTRIN_ZONE_STANDARD, 0, &utm), "UTM")) return 1;
    printf("UTM  %d%c %.3f %.3f (band %c)\n", (int)utm.point.zone, utm.point.north ? 'N' : 'S', utm.point.easting,
           utm.point.northing, utm.point.band);

    /* Position to MGRS at 1 m, as text. */
    if (failed(kestrin_to_mgrs(latitude, longitude, KESTRIN_ZONE_STANDARD, KESTRIN_MGRS_METRE_PRECISION, &mgrs),
               "MGRS")) {
        return 1;
    }
    if (failed(kestrin_write_mgrs(&mgrs, 0, text, sizeof text, &length), "MGRS text")) return 1;
    printf("MGRS %s\n", text);

    /* The MGRS text back to the position of its cell's centre. */
    if (failed(kestrin_parse_mgrs(text, length, &parsed), "MGRS text")) return 1;
    if (failed(kestrin_mgrs_reverse(&parsed, KESTRIN_CELL_CENTRE, &centre), "MGRS back")) return 1;
    printf("MGRS back %.9f %.9f\n", centre.latitude, centre.longitude);

    /* The UTM position back. */
    if (failed(kestrin_utmups_reverse(&utm.point, 0, &back), "UTM back")) return 1;
    printf("UTM back %.9f %.9f\n", back.position.latitude, back.position.longitude);
    return 0;
}
