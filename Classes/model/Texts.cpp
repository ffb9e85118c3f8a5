/*
 * Picks the language of the player's texts and looks them up. The running code and catalogue live
 * in the installed engine: use() fills them, and current() and tr() read them, also on behalf of
 * frame() and trWith(). An engine must therefore be installed before use() is called.
 */
#include "model/Texts.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/formats/PoCatalog.h"
#include "engine/resources/Files.h"
#include "engine/resources/FrameCache.h"

namespace texts {

namespace {

// The installed engine holds the running language, so that each engine starts in English.
engine::RunningLanguage& running() {
    return engine::Engine::get().language();
}

}  // namespace

// The code also names the catalogue file and the frame prefix, and current() matches on it, so
// each language needs its own.
const char* code(Language language) {
    switch (language) {
        case Language::German:
            return "de";
        case Language::French:
            return "fr";
        case Language::Spanish:
            return "es";
        case Language::English:
            break;
    }
    return "en";
}

const char* nativeName(Language language) {
    switch (language) {
        case Language::German:
            return "Deutsch";
        case Language::French:
            return "Français";
        case Language::Spanish:
            return "Español";
        case Language::English:
            break;
    }
    return "English";
}

Language fromLocale(const std::string& locale) {
    // The two letters must end there or meet a separator: "de_DE" passes, while "deu" and "C" give
    // English.
    if (locale.size() < 2 ||
        (locale.size() > 2 && locale[2] != '_' && locale[2] != '-' && locale[2] != '.')) {
        return Language::English;
    }
    const std::string lang = locale.substr(0, 2);
    if (lang == "de") return Language::German;
    if (lang == "fr") return Language::French;
    if (lang == "es") return Language::Spanish;
    return Language::English;
}

Language systemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable is skipped, but the first filled one decides: LC_ALL=C gives English
        // even when LANG is de_DE.
        if (value && *value) return fromLocale(value);
    }
    return Language::English;
}

void use(Language language, const engine::Files& files) {
    engine::RunningLanguage& state = running();
    // English is set first and the new code only after a successful parse, so both early returns
    // leave current() at English.
    state.code = code(Language::English);
    state.catalog.clear();
    if (language == Language::English) return;
    const std::string name = std::string("locale/") + code(language) + ".po";
    std::string text, why;
    if (!files.readFile(name, text, 1u << 20)) {
        std::fprintf(stderr, "torvek: the texts of %s (%s) cannot be read; they are shown in English\n",
                     nativeName(language), name.c_str());
        return;
    }
    if (!state.catalog.parse(text, &why)) {
        std::fprintf(stderr, "torvek: the texts of %s (%s) are damaged at %s; they are shown in English\n",
                     nativeName(language), name.c_str(), why.c_str());
        return;
    }
    state.code = code(language);
}

Language current() {
    if (!engine::Engine::isInstalled()) return Language::English;
    const std::string& shown = running().code;
    for (int i = 0; i < kLanguageCount; ++i) {
        const Language language = static_cast<Language>(i);
        if (shown == code(language)) return language;
    }
    return Language::English;
}

// May return the argument itself, so a reference obtained from a temporary string must not be
// kept.
const std::string& tr(const std::string& english) {
    // Without an engine (a model's own test) there is no catalogue: the texts stay English.
    return engine::Engine::isInstalled() ? running().catalog.lookup(english) : english;
}

std::string trWith(const std::string& english, const std::string& value) {
    std::string text = tr(english);
    // The search resumes behind the inserted value, so a "%s" inside the value is not replaced
    // again and the loop ends.
    for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + value.size())) {
        text.replace(at, 2, value);
    }
    return text;
}

std::string frame(const std::string& name) {
    const Language language = current();
    if (language == Language::English) return name;
    std::string own = std::string(code(language)) + "/" + name;
    // Reached only with an engine installed, because current() gives English without one.
    return engine::Engine::get().frames().getSpriteFrameByName(own) ? own : name;
}

}  // namespace texts
