#pragma once
#include "archive/RecordStore.h"

// The engines one by one, for what must name its engine whatever the shop's settings say
// (the copies between engines, the engines' own tests and measures). Features use
// openStore.
std::unique_ptr<RecordStore> openFileStore(const QString &archiveName, int recordSize);
