// An empty program: linked with every object of one layer of the game, it shows that the layer needs nothing above it.
int main() { return 0; }
