#pragma once

#include <string>

namespace engine {
class Files;
}

// The texts the player sees, in the player's language. Every text is written in the code in English and
// looked up through `tr`; the other languages' catalogues are Resources/locale/<code>.po.
namespace texts {

enum class Language { English, German, French, Spanish };
constexpr int kLanguageCount = 4;

// "en", "de", "fr", "es".
const char* code(Language language);
// The language's own name ("Deutsch").
const char* nativeName(Language language);
// The language of a locale value ("de_DE.UTF-8", "fr-CA", "es"); English for anything else.
Language fromLocale(const std::string& locale);
// The system's language: the first of LC_ALL, LC_MESSAGES and LANG that is set (the browser's language
// reaches LANG in the web build).
Language systemLanguage();

// Reads the language's catalogue from the resources (English needs none). A missing or damaged catalogue is
// told on stderr and leaves the texts in English.
void use(Language language, const engine::Files& files);
Language current();

// The text in the current language.
const std::string& tr(const std::string& english);
// The text with each "%s" replaced by `value`, in the current language.
std::string trWith(const std::string& english, const std::string& value);
// A sprite frame with a caption drawn in: the current language's own frame ("de/startNewButton.png") when
// the sheets hold one, else the frame itself.
std::string frame(const std::string& name);

}  // namespace texts

// Marks a text the player sees where it is written down (a table, a constant); it is looked up with `tr`
// where it is shown. The catalogues' template is made from these marks and the calls of `tr` and `trWith`.
#define N_(text) text
