// Entry of the study program.
int main() { return 0; }
