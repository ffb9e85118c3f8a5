#include "model/Texts.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/formats/PoCatalog.h"
#include "engine/resources/Files.h"
#include "engine/resources/FrameCache.h"

namespace texts {

namespace {

struct Active {
    Language language = Language::English;
    engine::PoCatalog catalog;
};

Active& active() {
    static Active instance;
    return instance;
}

}  // namespace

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
        if (value && *value) return fromLocale(value);
    }
    return Language::English;
}

void use(Language language, const engine::Files& files) {
    Active& state = active();
    state.language = language;
    state.catalog.clear();
    if (language == Language::English) return;
    const std::string name = std::string("locale/") + code(language) + ".po";
    std::string text, why;
    if (!files.readFile(name, text, 1u << 20)) {
        std::fprintf(stderr, "torvek: the texts of %s (%s) cannot be read; they are shown in English\n",
                     nativeName(language), name.c_str());
        state.language = Language::English;
        return;
    }
    if (!state.catalog.parse(text, &why)) {
        std::fprintf(stderr, "torvek: the texts of %s (%s) are damaged at %s; they are shown in English\n",
                     nativeName(language), name.c_str(), why.c_str());
        state.language = Language::English;
    }
}

Language current() {
    return active().language;
}

const std::string& tr(const std::string& english) {
    return active().catalog.lookup(english);
}

std::string trWith(const std::string& english, const std::string& value) {
    std::string text = tr(english);
    for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + value.size())) {
        text.replace(at, 2, value);
    }
    return text;
}

std::string frame(const std::string& name) {
    const Language language = current();
    if (language == Language::English) return name;
    std::string own = std::string(code(language)) + "/" + name;
    return engine::Engine::get().frames().getSpriteFrameByName(own) ? own : name;
}

}  // namespace texts
