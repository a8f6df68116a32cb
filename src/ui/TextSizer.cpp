/*
 * Replaces a zero divisor at creation, before the start step divides by it; the division is on
 * integers, so 1280 / 50 gives 25.
 */
#include "ui/TextSizer.h"

#include "platform/core/Engine.h"

void TextSizer::onCreated() {
    TextValue = engine::Screen::width();
    if (Value == 0) Value = 50;
}

void TextSizer::onStarted() {
    for (const auto& t : Texts)
        if (t) t->fontSize = TextValue / Value;
}
