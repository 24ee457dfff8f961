// Stand-in: the interface's item calls that the vehicles make (refresh, item events, item menu entries).
#pragma once

class StuffObject;

void aciRefreshItem(StuffObject* item);
void aciSendEvent(int code, StuffObject* item);
void aciActivateItemFunction(int itemType, int entry, int on);
