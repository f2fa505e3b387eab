#pragma once

// Micro-blog authorization pages open inside the app (a modal screen with the bar's
// "取消"), so they work on a desktop without a browser and in driven journeys. The
// user-defaults setting "microBlog.browser" = "system" sends them to the desktop's
// browser instead.
namespace MicroBlogAuthSetup {
inline constexpr const char* kBrowserKey = "microBlog.browser";
void install();
}
