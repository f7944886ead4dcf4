int main(void)
{
    return undeclared_thing + 1;
}
