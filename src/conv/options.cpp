#include "conv/options.hpp"

#include "kestrin/version.hpp"

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace conv {

namespace {

constexpr std::string_view unknown_option = "option inconnue";
constexpr std::string_view missing_value = "valeur manquante apres l'option";
constexpr std::string_view bad_precision = "precision MGRS hors de 0 a 5";
constexpr std::string_view bad_zone = "fuseau hors de 1 a 60";
constexpr std::string_view unwanted_value = "cette option ne prend pas de valeur";
constexpr std::string_view dialogue_zone = "--dialogue prend le fuseau de la longitude seule (pas de --fuseau)";
constexpr std::string_view dialogue_precision = "--dialogue ecrit le MGRS au metre (pas de --precision)";

std::optional<int> small_number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

struct Flag {
    char short_name;
    std::string_view long_name;
    bool Options::*field;
};

constexpr Flag flags[] = {
    {'g', "geo", &Options::geographic},
    {'u', "utm", &Options::utm},
    {'m', "mgrs", &Options::mgrs},
    {'k', "echelle", &Options::scale},
    {'c', "convergence", &Options::convergence},
    {'d', "dms", &Options::dms},
    {0, "coin", &Options::corner},
    {0, "dialogue", &Options::dialogue},
};

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine cl;
    bool options_done = false;
    bool precision_given = false;
    auto usage = [&](std::string_view why, std::string_view culprit) {
        cl.action = CommandLine::Action::usage_error;
        cl.error = why;
        cl.culprit = culprit;
        return cl;
    };
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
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
        std::string_view name = is_long ? arg.substr(2) : arg.substr(1, 1);
        std::string_view value;
        bool has_value = false;
        if (is_long) {
            if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                has_value = true;
            }
        }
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
            const auto p = small_number(value, 0, 5);
            if (!p) return usage(bad_precision, value);
            cl.options.mgrs_precision = *p;
            precision_given = true;
            continue;
        }
        if (is('z', "fuseau")) {
            if (!take_value()) return usage(missing_value, arg);
            const auto z = small_number(value, 1, 60);
            if (!z) return usage(bad_zone, value);
            cl.options.forced_zone = *z;
            continue;
        }
        if (is(0, "csv") || is(0, "tableur")) {
            if (has_value) return usage(unwanted_value, arg);
            cl.options.layout = name == "csv" ? Layout::csv : Layout::spreadsheet;
            continue;
        }
        // Flags, grouped or alone; in a group, -p and -z take the rest.
        if (is_long && has_value) return usage(unwanted_value, arg);
        bool all_known = true;
        const std::string_view group = is_long ? name : arg.substr(1);
        for (std::size_t at = 0; at < (is_long ? 1 : group.size()); ++at) {
            if (!is_long && (group[at] == 'p' || group[at] == 'z')) {
                const char option = group[at];
                if (at + 1 < group.size()) {
                    value = group.substr(at + 1);
                } else if (i + 1 < argc) {
                    value = argv[++i];
                } else {
                    return usage(missing_value, arg);
                }
                const auto number = option == 'p' ? small_number(value, 0, 5) : small_number(value, 1, 60);
                if (!number) return usage(option == 'p' ? bad_precision : bad_zone, value);
                if (option == 'p') {
                    cl.options.mgrs_precision = *number;
                    precision_given = true;
                } else {
                    cl.options.forced_zone = *number;
                }
                break;
            }
            bool known = false;
            if (is_long ? group == "tout" : group[at] == 'a') {
                cl.options.geographic = cl.options.utm = cl.options.mgrs = true;
                cl.options.chosen = true;
                known = true;
            }
            for (const Flag& f : flags) {
                if (is_long ? group == f.long_name : (f.short_name != 0 && group[at] == f.short_name)) {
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
    if (cl.options.dialogue) {
        if (cl.options.forced_zone != 0) return usage(dialogue_zone, "--fuseau");
        if (precision_given) return usage(dialogue_precision, "--precision");
    }
    return cl;
}

std::string_view version_text() { return "kestrin-conv " KESTRIN_VERSION; }

std::string help_text(platform::Manuals manuals) {
    std::string text(help_text());
    if (manuals == platform::Manuals::html_files) {
        constexpr std::string_view page = "kestrin-conv(1)";
        const std::size_t at = text.rfind(page);
        if (at != std::string::npos) text.replace(at, page.size(), "kestrin-conv.html, a cote du programme");
    }
    return text;
}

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
           "  -u, --utm            reference UTM (fuseau, bande, est, nord) ; UPS sur les\n"
           "                       calottes (bande A, B, Y ou Z, est, nord)\n"
           "  -m, --mgrs           reference MGRS\n"
           "  -a, --tout           les trois\n"
           "  -k, --echelle        facteur d'echelle et distorsion (mm par km)\n"
           "  -c, --convergence    convergence des meridiens (degres)\n"
           "\n"
           "Comment :\n"
           "  -p, --precision=N    chiffres MGRS par coordonnee, 0 (100 km) a 5 (1 m) ; 5\n"
           "  -z, --fuseau=N       fuseau UTM impose (1 a 60), au plus 40 degres a l'est de\n"
           "                       son meridien central, a l'ouest tant que l'abscisse\n"
           "                       reste positive ; refuse sur les calottes polaires\n"
           "  -d, --dms            latitude et longitude en degres, minutes, secondes\n"
           "      --coin           une reference MGRS donne le coin sud-ouest de sa\n"
           "                       maille, pas son centre\n"
           "      --csv            CSV : ligne d'en-tete, virgules, point decimal\n"
           "      --tableur        tableur francais : point-virgule, virgule decimale\n"
           "      --dialogue       conventions du dialogue kestrin : fuseau de la seule\n"
           "                       longitude, pas de fausse origine nord, chiffres arrondis\n"
           "  -h, --help, --aide   cette aide\n"
           "  -V, --version        la version\n"
           "\n"
           "Formes lues : 45.8326 6.8652 ; -33.9249, 18.4241 ; 45,8326;6,8652 ;\n"
           "45d49m57.4s 6d51m54.7s ; 45:49:57.4N 6:51:54.7E ; N45.8 E6.9 ;\n"
           "32TLR3420077664 ; 32T LR 34200 77664 ; 32T 0334200 5077665 ; 32 n 334200 5077665 ;\n"
           "UPS : Z 2000000 2000000 ; n 2000000 1333272 ; MGRS polaire : ZAH0000000000.\n"
           "Apres le fuseau, une majuscule est une bande (32S : bande S), n ou s minuscule,\n"
           "nord ou sud un hemisphere ; sans fuseau (UPS), A, B, Y, Z sont des bandes, N, S,\n"
           "nord, sud des hemispheres. Les lignes vides et les commentaires (#) sont recopies.\n"
           "\n"
           "Etat de sortie : 0 tout converti, 1 des lignes en erreur, 2 erreur d'usage,\n"
           "de lecture ou d'ecriture. Voir kestrin-conv(1).\n";
}

}  // namespace conv
