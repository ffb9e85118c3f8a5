/*
 * Checks how a language is chosen from a locale name or the environment, and how texts are then
 * looked up in its catalogue, with the English text as both key and fallback. The catalogue tests
 * hold an InstalledEngine, because the language in use starts afresh with each engine. The
 * environment test sets and unsets variables of the whole process and leaves them unset.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/resources/Files.h"
#include "model/Texts.h"

using texts::Language;

namespace {

// An engine over the game's resources, installed for the test's length.
struct InstalledEngine {
    InstalledEngine() {
        engine::Engine::Config config;
        config.resourceRoot = TORVEK_RESOURCE_DIR;
        engine::Engine::install(std::move(config));
    }
    // Runs also when an ASSERT leaves the test early, so the next test can install its own engine.
    ~InstalledEngine() { engine::Engine::uninstall(); }
    engine::Files& files() { return engine::Engine::get().files(); }
};

}  // namespace

TEST(TextsTest, TheLanguageOfALocale) {
    // The language code must stand alone or end at a separator: "de-AT" is German, while "desk"
    // merely begins with the same letters and falls back to English, as does "it_IT".
    const struct {
        const char* locale;
        Language language;
    } cases[] = {
        {"de_DE.UTF-8", Language::German},
        {"de", Language::German},
        {"de-AT", Language::German},
        {"fr_CA", Language::French},
        {"es_MX.UTF-8", Language::Spanish},
        {"en_GB.UTF-8", Language::English},
        {"C", Language::English},
        {"POSIX", Language::English},
        {"", Language::English},
        {"desk", Language::English},
        {"it_IT", Language::English},
    };
    for (const auto& c : cases) EXPECT_EQ(texts::fromLocale(c.locale), c.language) << c.locale;
}

TEST(TextsTest, TheSystemsLanguageComesFromTheFirstVariableSet) {
    // Set but empty counts as not set, so LC_MESSAGES decides here, ahead of LANG.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(texts::systemLanguage(), Language::French);
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(texts::systemLanguage(), Language::German);
    setenv("LC_ALL", "es_ES.UTF-8", 1);
    EXPECT_EQ(texts::systemLanguage(), Language::Spanish);
    unsetenv("LC_ALL");
    unsetenv("LANG");
    EXPECT_EQ(texts::systemLanguage(), Language::English);
}

TEST(TextsTest, TextsAreLookedUpInTheCatalogueAndStayEnglishWithoutOne) {
    InstalledEngine installed;
    texts::use(Language::German, installed.files());
    EXPECT_EQ(texts::current(), Language::German);
    EXPECT_EQ(texts::tr("Yes"), "Ja");
    // The pattern is translated first and %s filled in afterwards, so the key holds the
    // placeholder and not the 7.
    EXPECT_EQ(texts::trWith("The settings were damaged: Continue goes on at level %s", "7"),
              "Die Einstellungen waren beschädigt: Weiter beginnt in Level 7");
    EXPECT_EQ(texts::tr("A text no catalogue has"), "A text no catalogue has");

    // A language whose catalogue cannot be read shows English.
    texts::use(Language::French, engine::Files("/nonexistent"));
    // The failed switch does not keep the German chosen before.
    EXPECT_EQ(texts::current(), Language::English);
    EXPECT_EQ(texts::tr("Yes"), "Yes");
}

TEST(TextsTest, EachInstalledEngineStartsInEnglish) {
    {
        // The inner block ends this engine before the next one is installed.
        InstalledEngine first;
        texts::use(Language::Spanish, first.files());
        ASSERT_EQ(texts::current(), Language::Spanish);
        ASSERT_EQ(texts::tr("Yes"), "Sí");
    }
    InstalledEngine next;
    EXPECT_EQ(texts::current(), Language::English);
    EXPECT_EQ(texts::tr("Yes"), "Yes");
}
