/*
 * Defines the std::function members of LevelScreen, which start out empty.
 */
#include "ui/LevelScreen.h"

std::function<engine::RefPtr<engine::Scene>()> LevelScreen::open;
std::function<void()> LevelScreen::close;
std::function<void()> LevelScreen::pause;
std::function<engine::RefPtr<engine::Scene>()> LevelScreen::openDemo;
