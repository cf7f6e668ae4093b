-- purchase screen goods list, all sorts, no text
-- expect: query
select * from Goods where G_State=1 and Stock_State=0
GO
-- purchase screen goods list, one sort and a text
-- expect: query
select * from Goods where G_State=1 and Stock_State=0 and G_Sort='饮料' and (G_id like '%可乐%' or G_Name like '%可乐%' or G_Shorthand like '%可乐%')
GO
