// Entry of the planner.
int main() { return 0; }
