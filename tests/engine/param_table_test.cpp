/*
 * Checks the parameter table's lookups for parameters 90 to 97 against a table of expected names,
 * code lists and link flags, then checks refusal text, link change notices and the search for the
 * first refused pair. A parameter with a code list accepts codes 1 up to the list's length and
 * names each one. A parameter without codes takes any number 0..255 and shows it as itself.
 * Numbers just outside the table, 89 and 98, give an empty name and allow nothing.
 */
#include "engine/ParamTable.h"

#include <gtest/gtest.h>

namespace {

// Every code of every parameter against the controller's code list.
TEST(ParamTable, EachParameterHasItsNameCodesAndRanges) {
    // Each row's codes are in order, so code n is codes[n - 1]; changesLink is what
    // engine::changesLink must return, true only for 90, 96 and 97.
    const struct {
        int number;
        const char* name;
        std::vector<const char*> codes; // code 1 first; none: a number 0..255
        bool changesLink;
    } rows[] = {
        {90, "RS 485", {"RTU Master", "RTU Slave", "DOP HMI", "DIVAV MB"}, true},
        {91, "DOP Read Word Count", {}, false},
        {92, "DOP Write Word Count", {}, false},
        {93,
         "COM3",
         {"I/O Expansion", "ESP8266", "RS485", "GRBL", "MB I/O", "Nodemcu", "HuskyLens"},
         false},
        {94,
         "Extension Port",
         {"STEP2", "Color Sensor", "HX711", "LCD", "SCD30", "DHT22", "T/C"},
         false},
        {95, "Follow Mode", {"Independent Axis", "Y follow X", "X follow Encoder"}, false},
        {96, "MODBUS Address", {}, true},
        {97,
         "Baud Rate",
         {"9.6 kbaud", "14.4 kbaud", "19.2 kbaud", "38.4 kbaud", "57.6 kbaud", "115.2 kbaud"},
         true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(engine::paramName(r.number), QLatin1String(r.name));
        EXPECT_EQ(engine::changesLink(r.number), r.changesLink) << r.number;
        if (r.codes.empty()) {
            // For a parameter without codes, 0, 17 and 255 are the bottom, a middle and the top of
            // 0..255, and 256 is the first value past the range.
            for (int v : {0, 17, 255}) {
                EXPECT_TRUE(engine::paramAllowed(r.number, v)) << r.number << " " << v;
                EXPECT_EQ(engine::paramMeaning(r.number, v), QString::number(v));
            }
            EXPECT_FALSE(engine::paramAllowed(r.number, 256));
            EXPECT_EQ(engine::allowedValues(r.number), QStringLiteral("0..255"));
            continue;
        }
        const int count = static_cast<int>(r.codes.size());
        // Codes are 1-based: for Follow Mode, code 2 is codes[1], "Y follow X".
        for (int code = 1; code <= count; ++code) {
            EXPECT_TRUE(engine::paramAllowed(r.number, code)) << r.number << " " << code;
            EXPECT_EQ(engine::paramMeaning(r.number, code), QLatin1String(r.codes[code - 1]));
        }
        // 0, count + 1 and 255 all lie outside a code list; for Baud Rate the count is 6, so 7 is
        // the first code past the end, and each gets the "unknown code" meaning.
        for (int code : {0, count + 1, 255}) {
            EXPECT_FALSE(engine::paramAllowed(r.number, code)) << r.number << " " << code;
            EXPECT_EQ(engine::paramMeaning(r.number, code),
                      QStringLiteral("unknown code %1").arg(code));
        }
    }
    EXPECT_EQ(engine::paramName(89), QString());
    EXPECT_FALSE(engine::paramAllowed(98, 1));
}

TEST(ParamTable, ARefusalNamesTheAllowedCodesAndALinkChangeIsSaid) {
    // A refusal lists every code with its meaning in order, then the value refused; 9 is past Baud
    // Rate's six codes.
    EXPECT_EQ(engine::paramRefusal(97, 9),
              QStringLiteral("parameter 97 (Baud Rate) takes 1 (9.6 kbaud), 2 (14.4 kbaud), "
                             "3 (19.2 kbaud), 4 (38.4 kbaud), 5 (57.6 kbaud), 6 (115.2 kbaud), "
                             "not 9"));
    EXPECT_EQ(engine::paramRefusal(95, 0),
              QStringLiteral("parameter 95 (Follow Mode) takes 1 (Independent Axis), "
                             "2 (Y follow X), 3 (X follow Encoder), not 0"));
    EXPECT_EQ(engine::linkChangeNotice(97, 3),
              QStringLiteral("the controller's baud rate is now 19.2 kbaud: talk to it at that "
                             "speed"));
    EXPECT_EQ(engine::linkChangeNotice(96, 17),
              QStringLiteral("the controller's MODBUS address is now 17: address it as 17"));
    // Parameter 90's notice names the chosen mode, code 2 being "RTU Slave"; 91 does not change
    // the link, so its notice is empty.
    EXPECT_TRUE(engine::linkChangeNotice(90, 2).contains(QLatin1String("RTU Slave")));
    EXPECT_EQ(engine::linkChangeNotice(91, 2), QString());

    // The pairs are scanned in order: 90 takes 1, and 96 takes 200 since it has no codes; 97
    // refuses 0 because codes start at 1, so {97, 0} comes back before {93, 9} is reached.
    const auto refused = engine::firstRefused({{90, 1}, {96, 200}, {97, 0}, {93, 9}});
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(*refused, (engine::ParamValue{97, 0}));
    // Every pair is allowed, so nothing is returned; 4 is the last code of 90 and 6 the last of
    // 97.
    EXPECT_FALSE(engine::firstRefused({{90, 4}, {97, 6}}).has_value());
}

} // namespace
