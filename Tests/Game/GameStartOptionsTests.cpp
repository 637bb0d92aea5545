/*
 * Feeds GameOptions::Parse lists of command-line words and checks both kinds of answer: the
 * options when the words are good, and an empty optional with the reason in the error string when
 * they are not. The safe area and the seed stay empty when they were not given. Messages are
 * compared as well, so a change of wording in the parser has to be made here too.
 */
#include "Apps/handhold/GameOptions.h"

#include <gtest/gtest.h>
#include <string>

using namespace hh;

TEST(GameOptions, SafeAreaIsFourWholePixelCountsFromTheLowerLeftCorner)
{
    std::string error;
    const std::optional<GameOptions> options = GameOptions::Parse({"--safe-area", "88,0,2224,1080"}, error);
    ASSERT_TRUE(options) << error;
    ASSERT_TRUE(options->safeArea);
    EXPECT_EQ(options->safeArea->x, 88.0f);
    EXPECT_EQ(options->safeArea->y, 0.0f);
    EXPECT_EQ(options->safeArea->width, 2224.0f);
    EXPECT_EQ(options->safeArea->height, 1080.0f);
    EXPECT_FALSE(GameOptions::Parse({}, error)->safeArea) << "without the option the window's own";
}

TEST(GameOptions, ABadSafeAreaIsRefusedWithWhatItTakes)
{
    // Besides a wrong count of numbers and wrong separators, the list holds a width of zero, a
    // negative corner, a height of 99999 and a trailing blank. 1e3 is there because a general
    // float parser would read it as 1000.
    for (const char* value : {"", "1,2,3", "1,2,3,4,5", "0,0,0,720", "-1,0,100,100", "0,0,100,99999",
                              "0;0;100;100", "0,0,1e3,100", "0,0,100,100 ", "a,b,c,d"})
    {
        std::string error;
        EXPECT_FALSE(GameOptions::Parse({"--safe-area", value}, error)) << '"' << value << '"';
        EXPECT_NE(error.find("--safe-area takes X,Y,W,H"), std::string::npos) << error;
        // The quotes are part of the search, so even the empty value has to show up in the
        // message, as "".
        EXPECT_NE(error.find(std::string("\"") + value + "\""), std::string::npos)
            << "names the value: " << error;
    }
}

TEST(GameOptions, DataDirNamesTheFolderAndMustNotBeEmpty)
{
    std::string error;
    const std::optional<GameOptions> options =
        GameOptions::Parse({"--data-dir", "/tmp/handhold-prefs"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->dataDir, "/tmp/handhold-prefs");
    EXPECT_FALSE(GameOptions::Parse({"--data-dir", ""}, error));
    EXPECT_EQ(error, "--data-dir needs a folder");
    EXPECT_FALSE(GameOptions::Parse({"--data-dir"}, error));
    EXPECT_EQ(error, "--data-dir needs a value");
}

TEST(GameOptions, AnEmptyValueIsAUsageErrorForEveryOption)
{
    for (const char* option :
         {"--level", "--input", "--screenshot", "--frames", "--server", "--mode", "--seed"})
    {
        std::string error;
        EXPECT_FALSE(GameOptions::Parse({option, ""}, error)) << option;
        // --data-dir and --safe-area are not in the list because they answer an empty value with
        // messages of their own.
        EXPECT_EQ(error, std::string(option) + " needs a value");
    }
}

TEST(GameOptions, ModeIsOneOfTheThreeGamesAndABadOneIsNamed)
{
    std::string error;
    const std::optional<GameOptions> options = GameOptions::Parse({"--mode", "random"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->mode, "random");
    EXPECT_FALSE(GameOptions::Parse({"--mode", "Random"}, error));
    EXPECT_NE(error.find("--mode must be offline, random or creative, not \"Random\""), std::string::npos)
        << error;
}

TEST(GameOptions, SeedIsAnyUnsignedSixtyFourBitNumberAndNothingElse)
{
    std::string error;
    const std::optional<GameOptions> options = GameOptions::Parse({"--seed", "18446744073709551615"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->seed, 18446744073709551615ull);
    EXPECT_FALSE(GameOptions::Parse({}, error)->seed) << "no --seed: a new seed each launch";
    // 18446744073709551616 is one more than the largest 64-bit number accepted above, so it has to
    // be refused and not wrap round to 0.
    for (const char* bad : {"-1", "18446744073709551616", "12ab", " 7"})
    {
        EXPECT_FALSE(GameOptions::Parse({"--seed", bad}, error)) << bad;
        EXPECT_NE(error.find("--seed takes a whole number"), std::string::npos) << error;
    }
}
