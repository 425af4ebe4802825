/*
 * Turns a described puzzle into a playable level: a JSON scene tree with characters, markers, rule
 * components and a stored hint, plus its English and Hindi phrases. The work starts with the
 * solver, because a description that cannot be won, or cannot be searched within the cap, must
 * throw before anything is built. The crews it finds become the hint steps, and the cast's order
 * is the shared index that ties together slots, badges, solver mask bits and hint characters.
 * Characters are referred to by their path under the bank they start on. The JSON type keeps keys
 * in insertion order, so the order of assignments here is the order in the written text.
 */
#include "game/crossing/MakeLevel.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace fl {
namespace {

using crossing::DescriptionError;
using json = nlohmann::ordered_json;

// The board, as the level layout tool lays it (tools/levels/layout.py): the boat lies half way
// up the river, the cast stands in two columns from the top down, clear of the top bar and the
// row button. A character's start on one bank and its marker on the other share a slot, so no
// two ever stand on one spot.
constexpr double dockY = 0.0;
// Distances from the middle of the river, used in turn: even slots stand at 3.2 and odd ones at
// 4.5. The sign is added later, from the bank.
constexpr double columns[2] = {3.2, 4.5};
// The span the cast may fill, and the widest vertical gap between neighbouring slots. Up to six
// characters keep the full gap of 2; from seven on the gap shrinks to fit.
constexpr double top = 5.2, bottom = -5.2, step = 2.0;

// Keeps coordinates to two decimals, so the level text shows 3.71 and not a long binary fraction.
double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}

// Gives one slot per character as a distance from the middle and a height, centred on the dock
// line. Three characters get (3.2, 2), (4.5, 0) and (3.2, -2). Eight would need 14 units at full
// gap, so the gap becomes 10.4 / 7, about 1.49, and the column starts at 5.2. Zero returns early,
// before n - 1 can wrap around.
std::vector<std::pair<double, double>> slots(std::size_t n) {
    std::vector<std::pair<double, double>> out;
    if (n == 0) return out;
    if (n == 1) return {{columns[0], dockY}};
    const double s = std::min(step, (top - bottom) / static_cast<double>(n - 1));
    const double high = dockY + s * static_cast<double>(n - 1) / 2;
    for (std::size_t i = 0; i < n; ++i)
        out.emplace_back(columns[i % 2], round2(high - static_cast<double>(i) * s));
    return out;
}

// The boat of each seat count and where it docks.
std::string boatFor(int seats) {
    // Two seats use the plain name with no number; other counts carry theirs, so four gives
    // prefabs/boat4.
    switch (seats) {
        case 2:
            return "prefabs/boat";
        case 3:
            return "prefabs/boat3";
        default:
            return "prefabs/boat" + std::to_string(seats);
    }
}
// Distance of the dock from the middle. makeLevel uses it for the boat and for both shore nodes,
// so changing it moves the origin that character positions are measured from.
double dockX(int seats) {
    return seats <= 2 ? 1.1 : 0.7;
}

// Builds the child node that draws one badge on a character. The position is relative to that
// character, and the sorting order puts large badges (17) over small ones (12).
json badge(const std::string& name, const std::string& sprite, bool small) {
    // Oars and pair marks sit small on the lower corners; numbers and families larger, in front.
    const double x = name == "OarBadge" ? 0.45 : (small ? -0.45 : -0.5);
    const double y = small ? -0.45 : -0.6;
    const double size = small ? 0.5 : 0.62;
    return json{{"name", name},
                {"position", {x, y}},
                {"components", json::array({json{{"type", "SpriteRenderer"},
                                                 {"sprite", sprite},
                                                 {"size", {size, size}},
                                                 {"sortingOrder", small ? 12 : 17}}})}};
}

// Words of the shown names and the phrase templates, in both languages.
struct Words {
    // One text in both languages. Empty strings mean there is nothing to say, and callers test
    // `en` for that, so both must be filled or left empty together.
    std::string en, hi;
};

// Shown names of the art set's looks.
const std::map<std::string, Words>& lookNames() {
    // Built once, on the first call, and handed out by reference. Several looks share one shown
    // name, as husband1 to husband4 do; the number that tells such characters apart comes from the
    // character's own name in makeLevel.
    static const std::map<std::string, Words> names = {
        {"baby", {"Baby", "शिशु"}},
        {"bear", {"Bear", "भालू"}},
        {"boatman", {"Boatman", "नाविक"}},
        {"boy", {"Boy", "लड़का"}},
        {"cabbage", {"Cabbage", "पत्तागोभी"}},
        {"cannibal", {"Cannibal", "नरभक्षी"}},
        {"carrot", {"Carrot", "गाजर"}},
        {"cat", {"Cat", "बिल्ली"}},
        {"chicken", {"Chicken", "मुर्गी"}},
        {"cook", {"Cook", "रसोइया"}},
        {"corn", {"Corn", "मक्का"}},
        {"cow", {"Cow", "गाय"}},
        {"daughter", {"Daughter", "बेटी"}},
        {"doctor", {"Doctor", "डॉक्टर"}},
        {"dog", {"Dog", "कुत्ता"}},
        {"farmer", {"Farmer", "किसान"}},
        {"father", {"Father", "पिता"}},
        {"fox", {"Fox", "लोमड़ी"}},
        {"girl", {"Girl", "लड़की"}},
        {"goat", {"Goat", "बकरी"}},
        {"grandma", {"Grandma", "दादी"}},
        {"grandpa", {"Grandpa", "दादा"}},
        {"guard", {"Guard", "पहरेदार"}},
        {"hunter", {"Hunter", "शिकारी"}},
        {"husband", {"Husband", "पति"}},
        {"husband1", {"Husband", "पति"}},
        {"husband2", {"Husband", "पति"}},
        {"husband3", {"Husband", "पति"}},
        {"husband4", {"Husband", "पति"}},
        {"keeper", {"Keeper", "रखवाला"}},
        {"kid", {"Kid", "बच्चा"}},
        {"kid_a", {"Kid", "बच्चा"}},
        {"kid_b", {"Kid", "बच्चा"}},
        {"lion", {"Lion", "शेर"}},
        {"missionary", {"Missionary", "साधु"}},
        {"money_bag", {"Bag", "थैली"}},
        {"mother", {"Mother", "माँ"}},
        {"mother_a", {"Mother", "माँ"}},
        {"mother_b", {"Mother", "माँ"}},
        {"mouse", {"Mouse", "चूहा"}},
        {"ordinary_man", {"Man", "आदमी"}},
        {"pig", {"Pig", "सुअर"}},
        {"police", {"Police officer", "पुलिसवाला"}},
        {"priest", {"Priest", "पुजारी"}},
        {"prince", {"Prince", "राजकुमार"}},
        {"princess", {"Princess", "राजकुमारी"}},
        {"rabbit", {"Rabbit", "खरगोश"}},
        {"sheep", {"Sheep", "भेड़"}},
        {"son", {"Son", "बेटा"}},
        {"strongest_man", {"Strongest man", "सबसे ताक़तवर आदमी"}},
        {"teen", {"Teen", "किशोर"}},
        {"thief", {"Thief", "चोर"}},
        {"tiger", {"Tiger", "बाघ"}},
        {"traitor", {"Traitor", "गद्दार"}},
        {"wife", {"Wife", "पत्नी"}},
        {"wife1", {"Wife", "पत्नी"}},
        {"wife2", {"Wife", "पत्नी"}},
        {"wife3", {"Wife", "पत्नी"}},
        {"wife4", {"Wife", "पत्नी"}},
        {"wolf", {"Wolf", "भेड़िया"}},
    };
    return names;
}

// The loss sentences each rule kind writes, by the key suffix it writes them under.
// {victim}, {threat} and {guard} are filled in with shown names when the loss is shown.
Words reasonWords(const std::string& type) {
    // The braces are kept as they are in the stored text. Both languages must use the same
    // placeholders, though their order may differ, as it does for Savior.
    if (type == "TraitorScript")
        return {"{victim} was left with the traitor {threat}, and nobody else was there.",
                "{victim} को गद्दार {threat} के साथ छोड़ दिया गया, और वहाँ कोई और नहीं था।"};
    if (type == "HuntersandSheepGameOver")
        return {"{victim} was left with a single hunter, {threat}.",
                "{victim} को एक अकेले शिकारी, {threat}, के साथ छोड़ दिया गया।"};
    if (type == "dogaandpigsGameover" || type == "lionandfoxGameover")
        return {"{victim} was left with {threat}, and nothing kept them apart.",
                "{victim} को {threat} के साथ छोड़ दिया गया, और उन्हें अलग रखने वाला कोई नहीं था।"};
    if (type == "Savior")
        return {"{threat} got {victim} while {guard} was away.",
                "{guard} के न रहने पर {threat} ने {victim} को पकड़ लिया।"};
    if (type == "twomomGame")
        return {"{victim} was left with {threat} while {guard} was away.",
                "{guard} के न रहने पर {victim} को {threat} के साथ छोड़ दिया गया।"};
    if (type == "archenimiesGO")
        return {"{victim} and the sworn enemies were left alone together.",
                "{victim} और उसके कट्टर दुश्मन एक साथ अकेले रह गए।"};
    if (type == "StrongestManGo")
        return {
            "The boat cannot carry that crew: the strongest man must be aboard, alone or with just "
            "one other.",
            "नाव ऐसे सवारों को नहीं ले जा सकती: नाव में सबसे ताक़तवर आदमी का होना ज़रूरी है, अकेले या सिर्फ़ एक "
            "और के साथ।"};
    // Kinds with no fixed sentence end here. makeLevel must not pass such a kind to `put`, or an
    // empty phrase would be stored.
    return {};
}
// Loss sentences for rules judged on a bank, where the text has to say which one. Side 1 is the
// left bank, matching the negative x that makeLevel gives to bank 1.
Words sideWords(const std::string& type, bool side1) {
    const std::string en = side1 ? "On the left bank, " : "On the right bank, ";
    const std::string hi = side1 ? "बाएँ किनारे पर " : "दाएँ किनारे पर ";
    if (type == "ObjectGo")
        return {en + "the owners were left with {gold} coins of value, more than their own "
                     "({own}): they ran off with it.",
                hi + "मालिकों के पास {gold} सिक्कों का माल रह गया, जो उनके अपने ({own}) से ज़्यादा था: वे उसे "
                     "लेकर भाग गए।"};
    if (type == "gretaernowin2")
        return {en + "{threat} and the others outnumbered {victim} and the others, and no "
                     "protector was there.",
                hi + "{threat} और उनके साथी {victim} और उनके साथियों से ज़्यादा हो गए, और कोई रक्षक वहाँ "
                     "नहीं था।"};
    // What remains is Greaternowin, which counts heads as gretaernowin2 does but has no protector
    // to mention.
    return {en + "{threat} and the others outnumbered {victim} and the others.",
            hi + "{threat} और उनके साथी {victim} और उनके साथियों से ज़्यादा हो गए।"};
}

// A sentence of the rules popup for each rule kind. `lookOf` gives the shown name of the look
// of the character a rule field names first (empty words when it names none).
Words ruleWords(const std::string& type, const json& r, bool marked,
                const std::function<Words(const char* field)>& lookOf) {
    // Reads a number field as text for a sentence. The check has to come first: operator[] on a
    // const json must not be given a key that is absent.
    auto num = [&](const char* k) {
        return r.contains(k) ? std::to_string(r[k].get<int>()) : std::string();
    };
    if (type == "TraitorScript")
        return {"Never leave anyone alone with a traitor unless someone else is there too.",
                "किसी को भी गद्दार के साथ अकेला न छोड़ें, जब तक वहाँ कोई और न हो।"};
    if (type == "HuntersandSheepGameOver")
        return {
            "A single hunter must never be left with a goat; two hunters keep each other in check.",
            "किसी अकेले शिकारी को बकरी के साथ कभी न छोड़ें; दो शिकारी एक-दूसरे को रोके रखते हैं।"};
    // Who keeps the peace differs: for dogs and pigs only a second of each kind, for lion and
    // fox any third animal of the rule; nobody else does, so "alone" would mislead.
    if (type == "dogaandpigsGameover")
        return {
            "Enemies must never be in one place, on a bank or in the boat, unless at least "
            "two of each kind are there; the others cannot stop them.",
            "दुश्मन कभी एक जगह न हों, न किनारे पर, न नाव में, जब तक वहाँ दोनों तरह के कम से कम "
            "दो-दो न हों; बाकी लोग उन्हें नहीं रोक सकते।"};
    if (type == "lionandfoxGameover")
        return {
            "Two enemies must never be in one place, on a bank or in the boat, unless a third "
            "animal is there too; the others cannot stop them.",
            "दो दुश्मन कभी एक जगह न हों, न किनारे पर, न नाव में, जब तक वहाँ कोई तीसरा जानवर भी न "
            "हो; बाकी लोग उन्हें नहीं रोक सकते।"};
    // The sentence is built in parts, because naming the sides and adding a protector are
    // independent choices.
    if (type == "Greaternowin" || type == "gretaernowin2") {
        // Which side is which, by the looks the player sees, and who keeps the peace.
        const Words weak = lookOf("Weak"), strong = lookOf("Dominant");
        // Both looks must be known before either is named; with just one, the sentence would be
        // lopsided, so it falls back to wording without names.
        const bool named = !weak.en.empty() && !strong.en.empty();
        Words w{
            named ? "On either bank, the weaker side (" + weak.en +
                        ") must never be outnumbered by the stronger (" + strong.en +
                        ") where it is present"
                  : "On either bank, the weaker side must never be outnumbered where it is present",
            named ? "किसी भी किनारे पर, जहाँ कमज़ोर पक्ष (" + weak.hi + ") हो, वहाँ मज़बूत पक्ष (" +
                        strong.hi + ") से उसकी संख्या कभी कम न पड़े"
                  : "किसी भी किनारे पर, जहाँ कमज़ोर पक्ष हो, वहाँ उसकी संख्या कभी कम न पड़े"};
        // Only gretaernowin2 has a protector. If its look is unknown the words come back empty and
        // the clause is left out.
        const Words guard = type == "gretaernowin2" ? lookOf("Saviour") : Words{};
        if (!guard.en.empty()) {
            w.en += ", unless the protector (" + guard.en + ") is on that bank";
            w.hi += ", जब तक उस किनारे पर रक्षक (" + guard.hi + ") न हो";
        }
        // The full stop is added last because the protector clause may have lengthened the
        // sentence. Hindi ends with its own mark.
        return {w.en + ".", w.hi + "।"};
    }
    if (type == "Boysgirlswincondition")
        return {"The groups must change banks: the boys to the right bank, the girls to the left.",
                "दोनों दलों को किनारे बदलने हैं: लड़के दाएँ किनारे पर, लड़कियाँ बाएँ किनारे पर।"};
    // The three kinds share one sentence, so a puzzle that uses two of them says it once. The
    // badge hint is added only when `marked` is set, since without drawn marks it would point at
    // nothing.
    if (type == "Savior" || type == "twomomGame" || type == "TwoMomGamOver")
        return {std::string("Nobody may be left with someone who endangers them unless their "
                            "protector is there") +
                    (marked ? " (same badge)." : "."),
                std::string("किसी को भी उसके लिए ख़तरनाक के साथ न छोड़ें, जब तक उसका रक्षक") +
                    (marked ? " (वही निशान)" : "") + " वहाँ न हो।"};
    if (type == "archenimiesGO")
        return {"The sworn enemies must never be alone together.",
                "कट्टर दुश्मन कभी एक साथ अकेले न रहें।"};
    if (type == "ObjectGo")
        return {
            "Wherever owners are, the value there must not be more than their own (badges show "
            "what is whose).",
            "जहाँ मालिक हों, वहाँ का माल उनके अपने से ज़्यादा न हो (निशान बताते हैं क्या किसका है)।"};
    if (type == "StrongestManGo")
        return {"The strongest man must be aboard, alone or with just one other.",
                "नाव में सबसे ताक़तवर आदमी का होना ज़रूरी है, अकेले या सिर्फ़ एक और के साथ।"};
    if (type == "TimeGame")
        return {"A crossing takes as long as its slowest passenger (the badges show the times).",
                "हर बार पार जाने में उतना समय लगता है जितना सबसे धीमे सवार को (निशान समय बताते हैं)।"};
    // "1 minute", "1 crossing": the Hindi words stay the same for one.
    auto one = [&](const char* field) { return r.contains(field) && r[field].get<int>() == 1; };
    if (type == "Timetakenwincondition")
        return {"Everyone must be across within " + num("giventime") +
                    (one("giventime") ? " minute." : " minutes."),
                "सबको " + num("giventime") + " मिनट के भीतर उस पार पहुँचना है।"};
    if (type == "leastmovesGameOver")
        return {"You have at most " + num("Minimummovesallowed") +
                    (one("Minimummovesallowed") ? " crossing." : " crossings."),
                "आपके पास ज़्यादा से ज़्यादा " + num("Minimummovesallowed") + " बार पार जाने का मौका है।"};
    // Kinds with no sentence of their own, such as `win`, return empty words, and makeLevel then
    // adds nothing to the popup.
    return {};
}

// Splits a name into its stem, which is returned, and its trailing digits, which go to `digits`:
// Goat12 gives Goat and 12. Any number of digits is taken, and a name without them leaves `digits`
// empty. The cast to unsigned char is needed because isdigit is undefined for negative values,
// which the bytes of non-ASCII names can be.
std::string twoDigitsOff(const std::string& name, std::string& digits) {
    std::size_t e = name.size();
    while (e > 0 && std::isdigit(static_cast<unsigned char>(name[e - 1]))) --e;
    digits = name.substr(e);
    return name.substr(0, e);
}

}  // namespace

// Decides which badges each character wears, one list per cast member in cast order. A character's
// own facts come first (oar, weight, time), then protection marks, then coins and owners. It
// throws a DescriptionError naming the field when a value has no picture to show it.
std::vector<std::vector<Badge>> castBadges(const crossing::Description& d,
                                           const std::filesystem::path& contentDir) {
    const std::size_t n = d.cast.size();
    std::map<std::string, std::size_t> byName;
    // Names must be unique: a repeated name would leave only its last index here. Later lookups
    // use at(), which throws for a name that is not in the cast.
    for (std::size_t i = 0; i < n; ++i) byName[d.cast[i].name] = i;
    std::vector<std::vector<Badge>> badges(n);
    bool everyoneRows = std::all_of(d.cast.begin(), d.cast.end(), [](auto& c) { return c.rows; });
    // Checks that the picture exists before a badge uses it, so an undrawable number fails here
    // and not as a blank badge in the level. It guards the pictures whose names are put together
    // from description values, and `field` tells the author which value to change.
    auto picture = [&](const std::string& sprite, const std::string& field) {
        if (!std::filesystem::exists(contentDir / (sprite + ".png")))
            throw DescriptionError(field, "no badge picture " + sprite + " for it");
        return sprite;
    };
    bool timed = false, owned = false;
    // Times and values are worth showing only if some rule reads them, so the rules are scanned
    // before the cast.
    for (auto& r : d.rules) {
        timed = timed || r.type == "TimeGame";
        owned = owned || r.type == "ObjectGo";
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto& c = d.cast[i];
        // When everyone can row, an oar on each character would tell the player nothing, so none
        // is drawn.
        if (!everyoneRows && c.rows) badges[i].push_back(Badge("OarBadge", "art/badges/oar", true));
        // Weights matter only under a load limit. A weight of 60 asks for art/badges/kg60.
        if (d.limit && c.weight)
            badges[i].push_back(Badge(
                "WeightBadge",
                picture("art/badges/kg" + std::to_string(*c.weight), "cast." + c.name + ".weight"),
                true));
        if (timed && c.timetaken)
            badges[i].push_back(Badge("TimeBadge",
                                      picture("art/badges/time" + std::to_string(*c.timetaken),
                                              "cast." + c.name + ".timetaken"),
                                      false));
    }
    // Protected characters and their first protector share a mark colour. Where a protector is
    // protected too (guards of guards) one mark cannot say both: none is drawn.
    static const char* marks[] = {"red", "blue", "green", "purple"};
    // Maps a first protector to its colour index, in the order the protectors are met.
    std::map<std::string, int> family;
    // Set when some protector has protectors of its own. One such case switches off the marks for
    // the whole cast, through the loop condition below.
    bool layered = false;
    for (auto& c : d.cast)
        for (auto& s : c.saviour) layered = layered || !d.cast[byName.at(s)].saviour.empty();
    for (std::size_t i = 0; i < n && !layered; ++i) {
        const auto& c = d.cast[i];
        if (c.saviour.empty()) continue;
        // The size is read before the insertion, so the first protector gets 0 (red) and the next
        // new one 1 (blue). For a protector already present, emplace changes nothing and returns
        // the old colour.
        auto [it, fresh] = family.emplace(c.saviour[0], static_cast<int>(family.size()));
        if (it->second >= 4) continue;  // more families than colours: the rules text must tell
        const std::string sprite = std::string("art/badges/mark_") + marks[it->second];
        badges[i].push_back(Badge("CoupleBadge", sprite, true));
        // Only the first protected character of a family marks the protector; without this test, a
        // mother of two would wear the same mark twice.
        if (fresh) badges[byName.at(c.saviour[0])].push_back(Badge("CoupleBadge", sprite, true));
    }
    if (owned)
        for (auto& r : d.rules) {
            if (r.type != "ObjectGo") continue;
            // An owner and its object share a colour, and the coin pictures come one colour per
            // value: the colour follows the value.
            static const std::map<int, std::string> colours = {
                {3, "green"}, {5, "blue"}, {8, "red"}};
            // Both lists must be present, since a const json cannot be indexed by a missing key.
            // They are paired by position: people[k] owns objects[k].
            const auto& people = r.fields["people"];
            const auto& objects = r.fields["objects"];
            std::set<int> valuesSeen;
            for (std::size_t k = 0; k < objects.size(); ++k) {
                // An object without a value counts as 0, which has no colour, so it ends in the
                // error below.
                const auto& c = d.cast[byName.at(objects[k].get<std::string>())];
                const int v = c.objval.value_or(0);
                auto colour = colours.find(v);
                if (colour == colours.end())
                    throw DescriptionError(
                        "cast." + c.name + ".objval",
                        "no badge picture for a value of " + std::to_string(v) + " (3, 5 or 8)");
                // The set lives for one rule, so values must differ within a rule. Two objects
                // worth 5 would both be blue, and so would their owners.
                if (!valuesSeen.insert(v).second)
                    throw DescriptionError(
                        "cast." + c.name + ".objval",
                        "two objects of one value cannot be told apart by their colour");
                badges[byName.at(c.name)].push_back(
                    Badge("ValueBadge",
                          picture("art/badges/coin" + std::to_string(v) + "_" + colour->second,
                                  "cast." + c.name + ".objval"),
                          false));
                // There may be more objects than people. The extra ones still wear their coin, but
                // there is no owner to mark.
                if (k < people.size())
                    badges[byName.at(people[k].get<std::string>())].push_back(Badge(
                        "OwnerBadge",
                        picture("art/badges/owner_" + colour->second, "cast." + c.name + ".objval"),
                        false));
            }
        }

    return badges;
}

// Builds the whole level for one description. `levelName` may hold folders: the full name is the
// phrase key and the last part names the scene root. Errors in the description surface as
// exceptions, so a returned level has been solved.
MadeLevel makeLevel(const crossing::Description& d, const std::string& levelName,
                    const std::filesystem::path& contentDir) {
    MadeLevel out;
    // A copy, so that the level's name can be set for the solver without touching the caller's
    // description.
    crossing::Puzzle puzzle = d.puzzle;
    puzzle.levelName = levelName;
    const crossing::Solution sol = crossing::solve(puzzle, descriptionCap);
    // Tested before `solved`, because a search that hit the cap has not shown that no solution
    // exists and must not be reported as if it had.
    if (sol.capped)
        throw DescriptionError("(description)", "too big to prove within the search's cap");
    if (!sol.solved)
        throw DescriptionError("(description)", "no solution: no sequence of crossings wins");
    out.optimum = static_cast<int>(sol.crews.size());
    const std::size_t n = d.cast.size();
    const double dock = dockX(d.seats);
    // Paths use the starting bank, so they must agree with the shore list each character is put in
    // below: a character with bank1 set is @Shore1/ plus its name.
    auto pathOf = [&](std::size_t i) {
        return std::string(d.cast[i].bank1 ? "@Shore1/" : "@Shore2/") + d.cast[i].name;
    };
    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < n; ++i) byName[d.cast[i].name] = i;
    // Turns a list of names into a list of paths. An unknown name throws from at().
    auto refs = [&](const json& names) {
        json a = json::array();
        for (auto& x : names) a.push_back(pathOf(byName.at(x.get<std::string>())));
        return a;
    };

    // Filled with empty arrays, not null, so that the later emptiness test and push_back work
    // alike for characters with and without badges.
    std::vector<json> badges(n, json::array());
    const bool everyoneRows =
        std::all_of(d.cast.begin(), d.cast.end(), [](auto& c) { return c.rows; });
    // Where a protector is protected too, the marks say nothing: the rules text must.
    bool layered = false;
    // Must stay the same test as in castBadges. If the two drifted apart, the rules text could
    // mention matching badges that were not drawn.
    for (auto& c : d.cast)
        for (auto& s : c.saviour) layered = layered || !d.cast[byName.at(s)].saviour.empty();
    {
        const auto worn = castBadges(d, contentDir);
        for (std::size_t i = 0; i < n; ++i)
            for (auto& b : worn[i]) badges[i].push_back(badge(b.name, b.sprite, b.small));
    }

    // The board.
    json shores[2] = {json::array(), json::array()};
    json markers = json::array();
    // Slots go by cast index, whichever bank a character starts on. That is what keeps a start and
    // another character's marker from sharing a spot.
    const auto places = slots(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& c = d.cast[i];
        const auto [x, y] = places[i];
        // Bank 1 lies at negative x. Positions inside a shore are relative to that shore's node,
        // so the dock offset is taken out again: with two seats, the first character on bank 1 has
        // wx -3.2, the shore stands at -1.1 and the local x is -2.1.
        const double wx = c.bank1 ? -x : x;
        const double local = round2(wx - (c.bank1 ? -dock : dock));
        // One component per character, and the first match decides: protection, then time, then
        // value, then the plain mover. A new kind of character fact needs a place in this order.
        json comp = {{"type", "CharacterMovement"}};
        if (!c.saviour.empty() || !c.Notcompatible.empty()) {
            comp = {{"type", "NewBehaviourScript"}};
            json sv = json::array(), nc = json::array();
            for (auto& s : c.saviour) sv.push_back(pathOf(byName.at(s)));
            // Incompatible characters come in groups, and each group keeps its own NC object.
            // Flattening them would lose which characters belong together.
            for (auto& g : c.Notcompatible) {
                json l = json::array();
                for (auto& s : g) l.push_back(pathOf(byName.at(s)));
                nc.push_back(json{{"NC", l}});
            }
            comp["saviour"] = sv;
            comp["Notcompatible"] = nc;
        } else if (c.timetaken) {
            comp = {{"type", "Timetaken"}, {"timetaken", *c.timetaken}};
        } else if (c.objval) {
            comp = {{"type", "objects"}, {"objval", *c.objval}};
        }
        // Weight is added to whichever component was chosen, so it combines with any of them.
        if (c.weight) comp["weight"] = *c.weight;
        json e = {{"use", "prefabs/character"},
                  {"name", c.name},
                  {"position", {local, round2(y - dockY)}}};
        if (!badges[i].empty()) e["children"] = badges[i];
        e["vars"] = {{"look", c.look}};
        e["components"] = json::array({comp});
        if (c.rows) e["tag"] = "rower";
        shores[c.bank1 ? 0 : 1].push_back(e);
        // The marker mirrors the start across the river. It uses wx and not the local x, because
        // the Markers node has no offset of its own.
        markers.push_back(json{{"name", c.name}, {"position", {round2(-wx), y}}});
    }
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole name is kept. With
    // one, packs/goat becomes goat.
    const std::string stem = levelName.substr(levelName.rfind('/') + 1);
    json level = {{"name", stem}, {"comment", d.title}};
    if (d.limit) level["tag"] = "weightlevel";
    json comps = json::array();
    for (auto& r : d.rules) {
        json c = {{"type", r.type}};
        // Rule fields are copied as they are, except that arrays are taken to be lists of cast
        // names and become paths. A rule field holding an array of anything else would throw in
        // `refs`.
        for (auto& [k, v] : r.fields.items()) {
            if (k == "type") continue;
            c[k] = v.is_array() ? refs(v) : json(v);
        }
        if (r.type == "win") c["G1"] = "@Shore1";
        // The component reads an empty list as nobody to wait for: name bank 1's cast.
        if (r.type == "Timetakenwincondition" && !c.contains("charchater")) {
            json all = json::array();
            for (std::size_t i = 0; i < n; ++i)
                if (d.cast[i].bank1) all.push_back(pathOf(i));
            c["charchater"] = all;
        }
        // The boat's path belongs to the level layout, so it is supplied here and replaces any
        // `boat` value in the rule's fields.
        if (r.type == "TimeGame" || r.type == "StrongestManGo") c["boat"] = "@Boat";
        comps.push_back(c);
    }
    // The stored solution, in the level's step form.
    std::vector<std::string> characters;
    // Same order as the cast, so that a bit number in a crew mask can index this list directly.
    for (std::size_t i = 0; i < n; ++i) characters.push_back(pathOf(i));
    std::vector<std::vector<int>> riders;
    for (crossing::Mask crew : sol.crews) {
        auto& k = riders.emplace_back();
        // Takes the lowest set bit, then clears it with m & (m - 1). A crew of binary 101 gives
        // riders 0 and 2, in rising order.
        for (crossing::Mask m = crew; m; m &= m - 1) k.push_back(std::countr_zero(m));
    }
    json gamechar = json::array();
    for (auto& p : characters) gamechar.push_back(p);
    gamechar.push_back("@Boat");
    // hintSteps returns text, which is parsed back into the tree. Names are put into that text
    // unescaped, so they must not contain quotes or backslashes.
    comps.push_back(json{{"type", "levelhint"},
                         {"gamechar", gamechar},
                         {"steps", json::parse(hintSteps(characters, riders))}});
    level["components"] = comps;
    // The shore offsets here must match the ones subtracted from the character positions above.
    // The boat starts at the left dock, where bank 1 is.
    level["children"] = json::array({
        json{{"use", "prefabs/scenery"}, {"name", "Scenery"}},
        json{{"name", "Shore1"}, {"position", {-dock, dockY}}, {"children", shores[0]}},
        json{{"name", "Shore2"}, {"position", {dock, dockY}}, {"children", shores[1]}},
        json{{"use", boatFor(d.seats)}, {"name", "Boat"}, {"position", {-dock, dockY}}},
        json{{"name", "Markers"}, {"children", markers}},
        json{{"name", "RowTarget"}, {"position", {0, -7.6}}},
    });
    out.level = level;

    // Texts: the rules popup, every reason a rule can write, the shown names.
    out.phrases = json::object();
    json& ph = out.phrases;
    std::string en = "Get everyone to the other bank.", hi = "सबको उस पार पहुँचाएँ।";
    if (d.seats == 1) {
        en += " The boat has room for one.";
        hi += " नाव में एक की जगह है।";
    } else {
        en += " The boat has room for " + std::to_string(d.seats) + ".";
        hi += " नाव में " + std::to_string(d.seats) + " की जगह है।";
    }
    if (!everyoneRows) {
        en += " Only those with an oar can row.";
        hi += " सिर्फ़ चप्पू वाले नाव चला सकते हैं।";
    }
    if (d.limit) {
        en += " The boat carries at most " + std::to_string(*d.limit) +
              " kg (the badges show the weights).";
        hi += " नाव ज़्यादा से ज़्यादा " + std::to_string(*d.limit) +
              " किलो ले जा सकती है (निशान वज़न बताते हैं)।";
    }
    // English sentences already in the popup. Different kinds can share one, as Savior and
    // twomomGame do, and the player should read it once.
    std::set<std::string> said;
    for (auto& r : d.rules) {
        // Finds the shown name for the first character listed in a rule field. A missing field,
        // one that is no list, an empty list, an unknown name or a look without words all give
        // empty words, so ruleWords can choose a general sentence.
        auto lookOf = [&](const char* field) -> Words {
            const auto f = r.fields.find(field);
            if (f == r.fields.end() || !f->is_array() || f->empty() || !(*f)[0].is_string())
                return {};
            const auto who = byName.find((*f)[0].get<std::string>());
            if (who == byName.end()) return {};
            const auto look = lookNames().find(d.cast[who->second].look);
            return look != lookNames().end() ? look->second : Words{};
        };
        Words w = ruleWords(r.type, r.fields, !layered, lookOf);
        if (w.en.empty() || !said.insert(w.en).second) continue;
        en += " " + w.en;
        hi += " " + w.hi;
    }
    ph[levelName] = {{"English", en}, {"Hindi", hi}};
    // The first sentence written under a key stays. If a character is a threat under two rules
    // that share a key, the earlier rule in the description decides the text.
    auto put = [&](const std::string& key, const Words& w) {
        if (!ph.contains(key)) ph[key] = {{"English", w.en}, {"Hindi", w.hi}};
    };
    // Common start of the loss keys. What follows is a side, a character's name, an index or
    // nothing, depending on the rule kind.
    const std::string base = levelName + "Gameover";
    for (std::size_t k = 0; k < d.rules.size(); ++k) {
        const auto& r = d.rules[k];
        const std::string& t = r.type;
        if (t == "Greaternowin" || t == "gretaernowin2" || t == "ObjectGo") {
            put(base + "Side1", sideWords(t, true));
            put(base + "Side2", sideWords(t, false));
        } else if (t == "TraitorScript") {
            for (auto& x : r.fields["traitors"]) put(base + x.get<std::string>(), reasonWords(t));
        } else if (t == "dogaandpigsGameover" || t == "lionandfoxGameover") {
            for (auto& x : r.fields["people"]) put(base + x.get<std::string>(), reasonWords(t));
        } else if (t == "Savior") {
            // Named by the threat: anyone in a protected character's first group.
            for (auto& x : r.fields["charachters"]) {
                const auto& c = d.cast[byName.at(x.get<std::string>())];
                if (!c.Notcompatible.empty())
                    for (auto& th : c.Notcompatible[0]) put(base + th, reasonWords(t));
            }
        } else if (t == "twomomGame") {
            // Here the suffix is a position in Men, so three entries give keys ending in 0, 1 and
            // 2.
            for (std::size_t i = 0; i < r.fields["Men"].size(); ++i)
                put(base + std::to_string(i), reasonWords(t));
        } else if (t == "HuntersandSheepGameOver" || t == "archenimiesGO" ||
                   t == "StrongestManGo") {
            put(base, reasonWords(t));
        } else if (t == "leastmovesGameOver") {
            // Written here and not in reasonWords because the sentence holds this rule's own
            // number, with the singular for 1.
            const int most = r.fields["Minimummovesallowed"].get<int>();
            const std::string m = std::to_string(most);
            put(base, {"That was more than " + m + (most == 1 ? " crossing." : " crossings."),
                       "यह " + m + " से ज़्यादा बार पार जाना हो गया।"});
        }
    }
    // Names already in the shared table are not written again. If that table cannot be read it
    // counts as empty, and the level brings the names of its whole cast.
    const json known = readPhraseTable(contentDir / "i18n" / "levels.json");
    for (auto& c : d.cast) {
        const std::string key = "names/" + c.name;
        if (known.contains(key)) continue;
        std::string digits;
        // Only the digits are wanted. They keep characters with the same look apart: Husband2 with
        // the look husband2 is shown as Husband 2.
        twoDigitsOff(c.name, digits);
        auto it = lookNames().find(c.look);
        Words w = it != lookNames().end() ? it->second : Words{c.name, c.name};
        if (it == lookNames().end() && digits.empty()) w = {c.name, c.name};
        if (!digits.empty()) {
            w.en += " " + digits;
            w.hi += " " + digits;
        }
        ph[key] = {{"English", w.en}, {"Hindi", w.hi}};
    }
    return out;
}

namespace {
// One line, spaced as the level files are: {"name": "Boat", "position": [1.1, 0.0]}.
std::string flat(const json& v) {
    // Calls itself for nested values and puts a space after colons and commas, which the library's
    // compact dump leaves out. Keys go through json so that they are quoted and escaped.
    std::string s;
    if (v.is_object()) {
        s = "{";
        for (auto it = v.begin(); it != v.end(); ++it)
            s += (it == v.begin() ? "" : ", ") + json(it.key()).dump() + ": " + flat(*it);
        return s + "}";
    }
    if (v.is_array()) {
        s = "[";
        for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + flat(v[i]);
        return s + "]";
    }
    return v.dump(-1, ' ', false);
}
// Tries the value on one line first and splits it by member only when that is too long, then does
// the same for each member. `indent` is the column of the closing bracket; members sit two further
// in.
std::string laidOut(const json& v, int indent) {
    // One line per character, marker or component: short enough to read and to diff.
    std::string one = flat(v);
    // The limit of 110 counts bytes and the indentation, but not a key in front or a comma behind,
    // so a finished line can be somewhat longer. Hindi letters take three bytes each and reach it
    // sooner. Plain values cannot be split and go out at any length.
    if (one.size() + static_cast<std::size_t>(indent) <= 110 || !(v.is_object() || v.is_array()))
        return one;
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    std::string s = v.is_array() ? "[\n" : "{\n";
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it != v.begin()) s += ",\n";
        s += pad;
        if (v.is_object()) s += json(it.key()).dump() + ": ";
        s += laidOut(*it, indent + 2);
    }
    return s + "\n" + std::string(static_cast<std::size_t>(indent), ' ') +
           (v.is_array() ? "]" : "}");
}
}  // namespace

std::string levelText(const json& v) {
    return laidOut(v, 0) + "\n";
}

// Writes crews as the taps a player would make. `crews` holds indices into `characters`, one crew
// per crossing. Crews {0, 1}, {0}, {0, 2} give: tap 0, tap 1, row, tap 1, row, tap 2, row.
// Character 0 is tapped once because it keeps its seat throughout.
std::string hintSteps(const std::vector<std::string>& characters,
                      const std::vector<std::vector<int>>& crews) {
    std::ostringstream s;
    std::vector<std::string> lines;
    // One tap serves for both boarding and stepping off. Only the very first step names the boat.
    auto tap = [&](int i) {
        lines.push_back(std::string("{\"type\": \"CharacterMovement\", \"character\": \"") +
                        characters[static_cast<std::size_t>(i)] + "\"" +
                        (lines.empty() ? ", \"boat\": \"@Boat\"" : "") + "}");
    };
    // Whoever rides again stays seated; the others step off on the far bank. After the last
    // crossing nobody is tapped: the level is over.
    std::vector<int> aboard;
    for (std::size_t k = 0; k < crews.size(); ++k) {
        const auto& riders = crews[k];
        // Those leaving are tapped before those boarding, so that their seats are free. In a full
        // boat of two, the other order would put a third character aboard for a moment.
        for (int p : aboard)
            if (std::find(riders.begin(), riders.end(), p) == riders.end()) tap(p);
        for (int p : riders)
            if (std::find(aboard.begin(), aboard.end(), p) == aboard.end()) tap(p);
        lines.push_back("{\"type\": \"BoatMovement\", \"boat\": \"@Boat\"}");
        aboard = riders;
    }
    s << "[\n";
    // The comma is left off the last line, as JSON requires. With no crews the result is still a
    // valid empty array.
    for (std::size_t i = 0; i < lines.size(); ++i)
        s << "  " << lines[i] << (i + 1 < lines.size() ? ",\n" : "\n");
    s << "]\n";
    return s.str();
}

// Reads the `phrases` object of a phrase file. A file that is missing, malformed or without that
// object gives an empty object, so callers need no error handling but cannot tell these cases from
// an empty table.
json readPhraseTable(const std::filesystem::path& p) {
    std::ifstream in(p);
    if (!in) return json::object();
    try {
        json j = json::parse(in);
        if (j.is_object() && j.contains("phrases") && j["phrases"].is_object()) return j["phrases"];
    } catch (const json::exception&) {
    }
    return json::object();
}

}  // namespace fl
