#pragma once
// Registers the UI component types for templates: "Canvas", "UiRect", "UiImage", "UiText",
// "Button", "CanvasGroup". The program and tests call it once at start-up.
namespace eng {

void RegisterUiComponents();

}  // namespace eng
