/*
 * Turns the program's arguments into a CommandLine in one left-to-right pass, then checks the
 * combinations that can only be judged once the whole line has been read. Small helpers each
 * validate one value and answer with nothing or false when it is bad; the parser pairs that with a
 * French message and the argument at fault, and the first fault ends the parse. File names, the
 * column list and most culprits are views into argv, so argv must outlive the result. The help and
 * version texts are constants that stand apart from the parser.
 */
#include "conv/options.hpp"

#include "kestrin/mgrs.hpp"
#include "kestrin/reasons.hpp"
#include "kestrin/steps.hpp"
#include "kestrin/version.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace conv {

namespace {

// main prints such a message between the program's name and the culprit: -p as the last argument
// gives "kestrin-conv: valeur manquante apres l'option : -p". They are views of literals, so they
// stay valid in CommandLine::error after the parser returns.
constexpr std::string_view unknown_option = "option inconnue";
constexpr std::string_view missing_value = "valeur manquante apres l'option";
// The lengths are spelled out by hand here and again in help_text, so a step added to step_named
// has to be added in both places.
constexpr std::string_view bad_step =
    "pas : entree, ou une longueur de 1km a 1um : 1km, 100m, 10m, 1m, 1dm, 1cm, 1mm, 100um, 10um, 1um";
constexpr std::string_view unwanted_value = "cette option ne prend pas de valeur";
constexpr std::string_view bad_delimiter = "separateur : ';', ',' ou tab";
// The limit of three items is enforced in columns_valid; the two must change together.
constexpr std::string_view bad_columns =
    "colonnes : 1 (mgrs), 2 (latitude, longitude) ou 3 (zone, est, nord) noms ou numeros, separes par des virgules";
constexpr std::string_view dialogue_zone = "--dialogue prend la zone de la longitude seule (pas de --zone)";
constexpr std::string_view first_zone_forced = "--zone-premiere impose la zone de la premiere ligne (pas de --zone)";
constexpr std::string_view dialogue_precision = "--dialogue ecrit le MGRS au metre (pas de --precision)";
constexpr std::string_view dialogue_step = "--dialogue ecrit au metre (pas de --pas)";
constexpr std::string_view dialogue_outline = "--dialogue n'ecrit pas de contour de maille (pas de --contour)";
// The bounds repeat those passed to small_number for -j.
constexpr std::string_view bad_jobs = "taches : un nombre de 1 a 1024";
constexpr std::string_view geojson_layout = "--geojson ecrit du GeoJSON (pas de --csv ni de --tableur)";
constexpr std::string_view dialogue_epsg =
    "--dialogue n'a pas de code EPSG : pas de fausse origine nord (pas de --epsg)";

// The whole text must be the number: from_chars stops at the x of "12x", and the end test refuses
// it. Empty text, a leading blank or plus sign, and a value too large for an int are refused as
// well. A minus sign is read, which lets -p take -1.
std::optional<int> small_number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// A forced zone as GeoConvert writes it: 0 (UPS) or 1..60, then perhaps a
// hemisphere (n, s, nord, sud, north, south, any case).
struct ZoneChoice {
    // 0 stands for UPS, not for the absence of a choice; that is an empty optional.
    int zone;
    // Stays `either` when the text has a number alone.
    Hemisphere hemisphere;
};

// Splits the text into leading digits and a suffix: "31n" gives zone 31 and "n", hence north. A
// text without digits, such as "n", fails because small_number refuses the empty piece.
std::optional<ZoneChoice> zone_choice(std::string_view text) {
    // At most three digits are taken, so "031" is zone 31, while "0311" leaves "1" as its suffix
    // and is refused there.
    std::size_t digits = 0;
    while (digits < text.size() && digits < 3 && text[digits] >= '0' && text[digits] <= '9') ++digits;
    const auto zone = small_number(text.substr(0, digits), 0, 60);
    if (!zone) return std::nullopt;
    std::string_view rest = text.substr(digits);
    std::string lower(rest);
    // Lowers ASCII letters by hand, so the result does not depend on the locale.
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower.empty()) return ZoneChoice{*zone, Hemisphere::either};
    if (lower == "n" || lower == "nord" || lower == "north") return ZoneChoice{*zone, Hemisphere::north};
    if (lower == "s" || lower == "sud" || lower == "south") return ZoneChoice{*zone, Hemisphere::south};
    // Any other suffix is refused, a latitude band too: "32T" is not a zone choice.
    return std::nullopt;
}

// Writes all three fields so that a later -z replaces an earlier one whole: after -z 31n -z 0 the
// zone is 0, UPS is forced and no hemisphere remains. A forced_zone of 0 alone cannot tell UPS
// from no forcing, hence the separate flag.
void force_zone(Options& options, ZoneChoice choice) {
    options.forced_ups = choice.zone == 0;
    options.forced_zone = choice.zone;
    options.forced_hemisphere = choice.hemisphere;
}

// A bad name gives nullopt and not 0, since 0 in Options::delimiter means that the delimiter is
// found from each file.
std::optional<char> delimiter_named(std::string_view text) {
    if (text == ";" || text == ",") return text[0];
    if (text == "\t" || text == "tab") return '\t';
    return std::nullopt;
}

// 1 to 3 items separated by commas, none empty; a number is a column from 1.
bool columns_valid(std::string_view text) {
    int items = 0;
    // Each pass takes one item off the front. For "lat,lon" the first leaves "lon", and the second
    // finds no comma and accepts.
    for (;;) {
        // The min turns "no comma" into the end of the text, so the last item is taken whole.
        const std::size_t comma = std::min(text.find(','), text.size());
        const std::string_view item = text.substr(0, comma);
        // A trailing comma fails here: "lat," leaves an empty text for the next pass. The count
        // rises in the test itself, so a fourth item is refused as soon as it is met.
        if (item.empty() || ++items > 3) return false;
        // Only an item made wholly of digits is held to the range 1 to 100000; "0" is refused,
        // while "12a" passes as a name. Whether a name exists in the file is not checked here.
        if (std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
            !small_number(item, 1, 100000)) {
            return false;
        }
        // Must come before remove_prefix, which would otherwise be asked to go one past the end of
        // the text.
        if (comma == text.size()) return true;
        text.remove_prefix(comma + 1);
    }
}

// An option without a value that sets one bool of Options. A short_name of 0 means that it has
// only a long form.
struct Flag {
    char short_name;
    std::string_view long_name;
    bool Options::*field;
};

// A row here is enough for the parser to know a flag, alone or grouped; the help text is separate.
// The letters a, p, z, h, V and j are handled by code elsewhere in the parser, so a row must not
// use them.
constexpr Flag flags[] = {
    {'g', "geo", &Options::geographic},
    {'u', "utm", &Options::utm},
    {'m', "mgrs", &Options::mgrs},
    {'k', "echelle", &Options::scale},
    {'c', "convergence", &Options::convergence},
    {0, "epsg", &Options::epsg},
    {0, "resolution", &Options::resolution},
    {0, "contour", &Options::outline},
    {0, "zone-premiere", &Options::keep_first_zone},
    {'d', "dms", &Options::dms},
    {0, "coin", &Options::corner},
    {0, "dialogue", &Options::dialogue},
    {'w', "lonlat", &Options::longitude_first},
};

// Serves only to choose the message for a name given with a value: --geo=1 is an unwanted value,
// --foo=1 an unknown option. "tout" is named apart because it sets three fields and has no row in
// the table.
bool is_long_flag(std::string_view name) {
    return name == "tout" ||
           std::any_of(std::begin(flags), std::end(flags), [&](const Flag& f) { return f.long_name == name; });
}

}  // namespace

// Expects argv without the program's name. Help and version return at once, so what follows them
// is not examined: "-h --foo" gives help, but "--foo -h" is a usage error.
CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine cl;
    bool options_done = false;
    // Records that the option was given, which its value cannot show: -p 5 equals the default, yet
    // --dialogue must refuse it.
    bool precision_given = false;
    bool layout_given = false;
    // Returns a copy of cl with whatever was parsed so far still in it; callers must look at the
    // action before using the options.
    auto usage = [&](std::string_view why, std::string_view culprit) {
        cl.action = CommandLine::Action::usage_error;
        cl.error = why;
        cl.culprit = culprit;
        return cl;
    };
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The empty test comes before arg[0] is read. Files and options may be mixed in any order
        // until "--", after which even "-g" is a file.
        if (options_done || arg == "-" || arg.empty() || arg[0] != '-') {
            cl.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        // The option's name and its value: --name=value, --name value,
        // -x value, -xvalue; flags may be grouped (-gum).
        const bool is_long = arg.starts_with("--");
        // A short option's name is its first letter alone; there is one, since "-" has already
        // gone to the files.
        std::string_view name = is_long ? arg.substr(2) : arg.substr(1, 1);
        std::string_view value;
        bool has_value = false;
        if (is_long) {
            // Only the first '=' splits, so a value may hold others. "--pas=" has a value, an
            // empty one, which is refused as a bad step instead of the next argument being taken.
            if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                has_value = true;
            }
        }
        // Looks for the value after '=', then in the rest of a short option (-p6), then in the
        // next argument, moving i past it. That argument is taken even if it begins with a dash,
        // which "-p -1" relies on.
        auto take_value = [&]() -> bool {
            if (has_value) return true;
            if (!is_long && arg.size() > 2) {
                value = arg.substr(2);
                return true;
            }
            if (i + 1 < argc) {
                value = argv[++i];
                return true;
            }
            return false;
        };
        // Compares only the first letter of a short argument. So -hg asks for help, while h, V or
        // j further along a group is not recognised: -gj4 ends as an unknown option.
        auto is = [&](char s, std::string_view l) { return is_long ? name == l : (s != 0 && name[0] == s); };

        if (is('h', "help") || is(0, "aide")) {
            cl.action = CommandLine::Action::help;
            return cl;
        }
        if (is('V', "version")) {
            cl.action = CommandLine::Action::version;
            return cl;
        }
        if (is('p', "precision")) {
            if (!take_value()) return usage(missing_value, arg);
            const auto p = small_number(value, kestrin::mgrs_grid_zone_only, kestrin::mgrs_max_precision);
            if (!p) return usage(kestrin::reason_text(kestrin::Reason::precision_choice), value);
            cl.options.mgrs_precision = *p;
            precision_given = true;
            continue;
        }
        if (is(0, "pas")) {
            if (!take_value()) return usage(missing_value, arg);
            // Each branch clears the other's flag, so the last --pas wins and the two modes are
            // not on together.
            if (value == "entree") {
                cl.options.step_from_input = true;
                cl.options.step_given = false;
            } else if (const auto k = step_named(value)) {
                // A separate flag is needed because step is a power of ten, where 0 is a real
                // choice, 1 m.
                cl.options.step_given = true;
                cl.options.step_from_input = false;
                cl.options.step = *k;
            } else {
                return usage(bad_step, value);
            }
            continue;
        }
        if (is('z', "zone") || is(0, "fuseau")) {
            if (!take_value()) return usage(missing_value, arg);
            const auto z = zone_choice(value);
            if (!z) return usage(kestrin::reason_text(kestrin::Reason::zone_choice), value);
            force_zone(cl.options, *z);
            continue;
        }
        if (is('j', "taches")) {
            if (!take_value()) return usage(missing_value, arg);
            // 0 is refused because it is kept for "not given", which main replaces by the number
            // of usable cores.
            const auto n = small_number(value, 1, 1024);
            if (!n) return usage(bad_jobs, value);
            cl.options.jobs = *n;
            continue;
        }
        if (is(0, "separateur")) {
            if (!take_value()) return usage(missing_value, arg);
            const auto d = delimiter_named(value);
            if (!d) return usage(bad_delimiter, value);
            cl.options.delimiter = *d;
            continue;
        }
        if (is(0, "colonnes")) {
            if (!take_value()) return usage(missing_value, arg);
            if (!columns_valid(value)) return usage(bad_columns, value);
            // Kept as a view into argv, not copied.
            cl.options.columns = value;
            continue;
        }
        // The later of the two wins: --csv --tableur leaves the spreadsheet layout.
        if (is(0, "csv") || is(0, "tableur")) {
            if (has_value) return usage(unwanted_value, arg);
            cl.options.layout = name == "csv" ? Layout::csv : Layout::spreadsheet;
            layout_given = true;
            continue;
        }
        // Without GeoJSON support the name falls through to the flags below, where no row matches
        // it, and is reported as unknown.
        if (with_geojson && is(0, "geojson")) {
            if (has_value) return usage(unwanted_value, arg);
            cl.options.geojson = true;
            continue;
        }
        // Flags, grouped or alone; in a group, -p and -z take the rest. A
        // value is refused as unwanted only after a name that is known.
        if (is_long && has_value) return usage(is_long_flag(name) ? unwanted_value : unknown_option, arg);
        // An unknown letter is refused only after the group has been scanned: -gxu sets two
        // fields, then fails with -gxu as the culprit.
        bool all_known = true;
        const std::string_view group = is_long ? name : arg.substr(1);
        // A long name is compared whole, in a single pass; a short group goes letter by letter, so
        // -gum sets three fields.
        for (std::size_t at = 0; at < (is_long ? 1 : group.size()); ++at) {
            // Reached only for a p or z after other letters, since a leading one was handled
            // above. take_value cannot serve here: it reads from the argument's third character,
            // which for -gp6 is "p6", while the value is "6".
            if (!is_long && (group[at] == 'p' || group[at] == 'z')) {
                const char option = group[at];
                if (at + 1 < group.size()) {
                    value = group.substr(at + 1);
                } else if (i + 1 < argc) {
                    value = argv[++i];
                } else {
                    return usage(missing_value, arg);
                }
                if (option == 'p') {
                    const auto number = small_number(value, kestrin::mgrs_grid_zone_only, kestrin::mgrs_max_precision);
                    if (!number) return usage(kestrin::reason_text(kestrin::Reason::precision_choice), value);
                    cl.options.mgrs_precision = *number;
                    precision_given = true;
                } else {
                    const auto z = zone_choice(value);
                    if (!z) return usage(kestrin::reason_text(kestrin::Reason::zone_choice), value);
                    force_zone(cl.options, *z);
                }
                // The rest of the group was the value. all_known keeps the verdict on the letters
                // before it, so -xp6 is still refused.
                break;
            }
            bool known = false;
            if (is_long ? group == "tout" : group[at] == 'a') {
                cl.options.geographic = cl.options.utm = cl.options.mgrs = true;
                // Tells the conversion not to choose its output from the kind of input. Only the
                // three main outputs set it; -k alone leaves it false.
                cl.options.chosen = true;
                known = true;
            }
            for (const Flag& f : flags) {
                if (is_long ? group == f.long_name : (f.short_name != 0 && group[at] == f.short_name)) {
                    // Member access binds before .*, so this sets the field of the options that
                    // f.field points to.
                    cl.options.*f.field = true;
                    known = true;
                    if (f.field == &Options::geographic || f.field == &Options::utm || f.field == &Options::mgrs)
                        cl.options.chosen = true;
                }
            }
            all_known = all_known && known;
        }
        if (!all_known) return usage(unknown_option, arg);
    }
    // Checked after the loop, so the order of the two options does not matter. forced_ups is
    // tested as well because -z 0 leaves forced_zone at 0.
    if (cl.options.keep_first_zone && (cl.options.forced_zone != 0 || cl.options.forced_ups))
        return usage(first_zone_forced, "--zone");
    if (cl.options.dialogue) {
        // The culprit is the fixed name --zone, whichever of -z, --fuseau or --zone-premiere was
        // typed.
        if (cl.options.forced_zone != 0 || cl.options.forced_ups || cl.options.keep_first_zone)
            return usage(dialogue_zone, "--zone");
        if (precision_given) return usage(dialogue_precision, "--precision");
        if (cl.options.step_given || cl.options.step_from_input) return usage(dialogue_step, "--pas");
        if (cl.options.outline) return usage(dialogue_outline, "--contour");
        if (cl.options.epsg) return usage(dialogue_epsg, "--epsg");
    }
    if (cl.options.geojson) {
        // Even --csv is refused, although it names the layout set just below.
        if (layout_given) return usage(geojson_layout, "--geojson");
        // Features takes the converter's CSV fields, so the fields must come out with commas
        // between them and a decimal point.
        cl.options.layout = Layout::csv;
    }
    cl.options.mgrs_precision_given = precision_given;
    return cl;
}

// The literals join at compile time, so KESTRIN_VERSION must be a string literal. There is no line
// end; main adds it.
std::string_view version_text() { return "kestrin-conv " KESTRIN_VERSION; }

// Copies the constant text and, for HTML manuals, replaces the last mention of the manual page,
// the one in the closing "Voir" sentence, whose full stop stays. If that mention is reworded,
// rfind finds nothing and the text is returned unchanged.
std::string help_text(platform::Manuals manuals) {
    std::string text(help_text());
    if (manuals == platform::Manuals::html_files) {
        constexpr std::string_view page = "kestrin-conv(1)";
        const std::size_t at = text.rfind(page);
        if (at != std::string::npos) text.replace(at, page.size(), "kestrin-conv.html, a cote du programme");
    }
    return text;
}

// One constant with bare '\n' line ends, which main turns into the platform's, and without
// accents, so that it stays ASCII. Nothing ties it to the parser: a new option, range or default
// must be written here by hand.
std::string_view help_text() {
    return "Usage : kestrin-conv [OPTION]... [FICHIER]...\n"
           "Convertit des positions WGS 84 en references UTM (UPS sur les calottes\n"
           "polaires, au nord de 84 degres Nord et au sud de 80 degres Sud) et MGRS, et\n"
           "des references UTM, UPS et MGRS en positions, une ligne lue pour une ligne\n"
           "ecrite. Sans FICHIER, ou avec -, lit l'entree standard.\n"
           "\n"
           "Ce qui est ecrit (par defaut : UTM et MGRS pour une position, latitude et\n"
           "longitude pour une reference ; tout en CSV) :\n"
           "  -g, --geo            latitude et longitude (degres decimaux)\n"
           "  -u, --utm            reference UTM (zone, bande, est, nord) ; UPS sur les\n"
           "                       calottes (bande A, B, Y ou Z, est, nord)\n"
           "  -m, --mgrs           reference MGRS\n"
           "  -a, --tout           les trois\n"
           "  -k, --echelle        facteur d'echelle et distorsion (mm par km)\n"
           "  -c, --convergence    convergence des meridiens (degres)\n"
           "      --epsg           code EPSG du systeme UTM/UPS du point : 326zz (nord),\n"
           "                       327zz (sud), 32661 (UPS nord), 32761 (UPS sud)\n"
           "      --resolution     resolution des chiffres de la ligne lue, en metres\n"
           "      --contour        contour de la maille MGRS, polygone WKT (longitude\n"
           "                       d'abord), decoupe a sa zone\n"
           "\n"
           "Comment :\n"
           "  -p, --precision=N    chiffres MGRS par coordonnee, -1 (zone seule), 0 (100 km)\n"
           "                       a 11 (1 um) ; 5 (1 m)\n"
           "      --pas=L          tout au pas L : 1km, 100m, 10m, 1m, 1dm, 1cm, 1mm,\n"
           "                       100um, 10um, 1um (UTM/UPS au pas, MGRS a la maille L,\n"
           "                       degres et secondes a l'avenant) ; entree : chaque\n"
           "                       ligne a la resolution de ses propres chiffres\n"
           "  -z, --zone=Z         zone UTM imposee (1 a 60), au plus 40 degres a l'est de\n"
           "                       son meridien central, a l'ouest tant que l'abscisse\n"
           "                       reste positive ; refusee sur les calottes polaires ;\n"
           "                       0 impose l'UPS ; 31n, 31s (ou 0n, 0s) imposent aussi\n"
           "                       l'hemisphere\n"
           "      --zone-premiere  la zone (ou l'UPS) de la premiere ligne convertie est\n"
           "                       imposee a toutes les suivantes\n"
           "  -d, --dms            latitude et longitude en degres, minutes, secondes\n"
           "  -w, --lonlat         longitude d'abord : une paire sans lettres d'hemisphere\n"
           "                       est lue longitude, latitude, et ainsi ecrite (tables :\n"
           "                       leur en-tete)\n"
           "      --coin           une reference MGRS donne le coin sud-ouest de sa\n"
           "                       maille, pas son centre\n"
           "      --csv            CSV : ligne d'en-tete, virgules, point decimal\n"
           "      --tableur        tableur francais : point-virgule, virgule decimale\n"
           "      --geojson        GeoJSON : une FeatureCollection de points (de mailles\n"
           "                       avec --contour), les champs en proprietes\n"
           "      --separateur=C   fichiers delimites : le separateur, ';', ',' ou tab\n"
           "      --colonnes=L     fichiers delimites : colonnes des coordonnees, noms ou\n"
           "                       numeros (depuis 1) : lat,lon ; mgrs ; zone,est,nord\n"
           "      --dialogue       conventions du dialogue kestrin : zone de la seule\n"
           "                       longitude, pas de fausse origine nord, chiffres arrondis\n"
           "  -j, --taches=N       N taches en parallele (par defaut, un par coeur\n"
           "                       disponible) ; la sortie est la meme octet pour octet\n"
           "  -h, --help, --aide   cette aide\n"
           "  -V, --version        la version\n"
           "\n"
           "Formes lues : 45.8326 6.8652 ; -33.9249, 18.4241 ; 45,8326;6,8652 ;\n"
           "45d49m57.4s 6d51m54.7s ; 45:49:57.4N 6:51:54.7E ; N45.8 E6.9 ;\n"
           "32TLR3420077664 ; 32T LR 34200 77664 ; 32T 0334200 5077665 ;\n"
           "32 n 334200 5077665 ; UPS : Z 2000000 2000000 ; n 2000000 1333272 ;\n"
           "MGRS polaire : ZAH0000000000 ; zone seule : 32T.\n"
           "Apres la zone, une majuscule est une bande (32S : bande S), n ou s minuscule,\n"
           "nord ou sud un hemisphere ; sans zone (UPS), A, B, Y, Z sont des bandes, N, S,\n"
           "nord, sud des hemispheres ; 32N hors de la bande N est l'hemisphere nord. Les\n"
           "lignes vides et les commentaires (#) sont recopies, comme un texte apres les\n"
           "references (45.8326 6.8652 Mont Blanc), recopie apres le resultat.\n"
           "\n"
           "Fichiers delimites (tableurs, SIG) : un fichier dont la premiere ligne est un\n"
           "en-tete de colonnes (latitude/lat/y et longitude/lon/lng/long/x, ou mgrs, ou\n"
           "zone/fuseau, est/easting/x et nord/northing/y, en toute casse) que le programme\n"
           "ne lit pas comme une ligne, separe par ';', tab ou ',', est lu comme une table\n"
           "(de meme tout fichier avec --separateur ou --colonnes) : chaque ligne ressort\n"
           "telle quelle, suivie des colonnes du resultat, ou de la raison de l'erreur.\n"
           "Un fichier dont le premier octet non blanc est { est lu comme du GeoJSON : les\n"
           "points de ses Point, MultiPoint, LineString et MultiLineString, avec leurs\n"
           "proprietes.\n"
           "\n"
           "Etat de sortie : 0 tout converti, 1 des lignes en erreur, 2 erreur d'usage,\n"
           "de lecture ou d'ecriture ; un lecteur qui s'en va (| head) arrete le programme\n"
           "sans message, avec l'etat des lignes deja traitees. Voir kestrin-conv(1).\n";
}

}  // namespace conv
