#pragma once

class Screen;

// "发起活动" / "创建活动": a member with a proven phone number gets the event composer
// pushed over `screen`; anyone else is asked to prove it first ("认证" pushes the phone
// authentication screen, "取消" leaves everything as it was).
void organiseActivity(Screen* screen);
