#include <gtest/gtest.h>

#include "engine/formats/PoCatalog.h"

using engine::PoCatalog;

TEST(PoCatalogTest, ReadsEntriesAndLeavesOutHeaderUntranslatedAndFuzzy) {
    const char* text =
        "# a comment\n"
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Language: de\\n\"\n"
        "\n"
        "msgid \"Yes\"\n"
        "msgstr \"Ja\"\n"
        "\n"
        "#, c-format\n"
        "msgid \"\"\n"
        "\"Two\\n\"\n"
        "\" lines %s\"\n"
        "msgstr \"Zwei\\n\"\n"
        "\" Zeilen \\\"%s\\\"\"\n"
        "\n"
        "msgid \"Untranslated\"\n"
        "msgstr \"\"\n"
        "\n"
        "#, fuzzy\n"
        "msgid \"Guessed\"\n"
        "msgstr \"Geraten\"\n"
        "\n"
        "msgctxt \"menu\"\n"
        "msgid \"Later\"\r\n"
        "msgstr \"Später\"\r\n";
    PoCatalog catalog;
    std::string why;
    ASSERT_TRUE(catalog.parse(text, &why)) << why;
    EXPECT_EQ(catalog.size(), 3u);
    EXPECT_EQ(catalog.lookup("Yes"), "Ja");
    EXPECT_EQ(catalog.lookup("Two\n lines %s"), "Zwei\n Zeilen \"%s\"");
    EXPECT_EQ(catalog.lookup("Later"), "Später");
    // What the catalogue does not translate comes back as it is.
    EXPECT_EQ(catalog.lookup("Untranslated"), "Untranslated");
    EXPECT_EQ(catalog.lookup("Guessed"), "Guessed");
    EXPECT_EQ(catalog.lookup(""), "");
}

TEST(PoCatalogTest, RefusesDamagedTextAndKeepsNothing) {
    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {"msgid \"Yes\"\nmsgstr \"Ja\"\nmsgid \"No\nmsgstr \"Nein\"\n", "line 3"},
        {"msgstr \"Ja\"\n", "line 1"},
        {"msgid \"Yes\"\nmsgstr \"Ja\\q\"\n", "line 2"},
        {"msgid \"Yes\"\nmsgstr \"Ja\" trailing\n", "line 2"},
        {"msgid \"Yes\"\nmsgstr \"Ja\"\nrandom words\n", "line 3"},
        {"\"stray\"\n", "line 1"},
        {"msgid \"Bomb\"\nmsgid_plural \"Bombs\"\nmsgstr[0] \"Bombe\"\n", "line 2"},
    };
    for (const Case& c : cases) {
        PoCatalog catalog;
        ASSERT_TRUE(catalog.parse("msgid \"A\"\nmsgstr \"B\"\n"));
        std::string why;
        EXPECT_FALSE(catalog.parse(c.text, &why)) << c.text;
        EXPECT_EQ(why.rfind(c.fault, 0), 0u) << c.text << " -> " << why;
        EXPECT_EQ(catalog.size(), 0u) << c.text;
        EXPECT_EQ(catalog.lookup("A"), "A");
    }
}
