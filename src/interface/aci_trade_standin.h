// Stand-in: the shop calls of the town screens that the animation layer's commands and map pieces make.
#pragma once

// Gives the player the free vehicle of the town (nothing yet).
void aciTakeFreeCar();
// Gives back every item the player has handed over (nothing yet).
void aciReturnAllItems();
// Puts the story item 45 into the player's hold (nothing yet).
void aciPutItem45();
// Puts the offered item of that code into the mouse hand (nothing yet).
void aciTakeOfferedItem(int code);
