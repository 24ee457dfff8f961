// Screen mode flags set by the program entry.
int XGR_FullScreen = 0;
