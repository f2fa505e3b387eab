#pragma once

#include <functional>

class Screen;

// Registers a stand-in phone-authentication screen titled "手机认证" (the menu hooks'
// header cannot share a file with the compose headers); `created` hears each one.
void registerPhoneAuthentStub(std::function<void(Screen*)> created);
void clearPhoneAuthentStub();
