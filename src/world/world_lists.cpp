// Stand-in: the per-world lists of subsystem five (the bullets and jump balls are real; debris is empty yet).
#include "world/world_lists.h"

#include "world/bullet_object.h"
#include "world/debris.h"
#include "world/jump_ball.h"

void ShotLists::Open() {
    bulletList.Open();
    debrisList.Open();
    jumpBallList.Open();
}
void ShotLists::Close() {
    bulletList.Close();
    debrisList.Close();
    jumpBallList.Close();
}
