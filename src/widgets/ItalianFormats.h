#pragma once

namespace Screen {
// Application-wide formats: short date "dd/mm/yyyy", decimal separator ",". Called
// by the screens that handle dates or amounts when they are created.
void applyFormats();
}
