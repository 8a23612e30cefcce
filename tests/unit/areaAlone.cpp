// Nothing runs: the program exists to be linked with every object of one area's library and only
// the areas that library links, so that a call into any other area fails the build.
int main()
{
    return 0;
}
